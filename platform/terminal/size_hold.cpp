// The wait while the terminal is too small: see size_hold.h.
#include "platform/terminal/size_hold.h"

#include <cstring>

#include "platform/terminal/terminfo_keys.h"

namespace {

constexpr int kEsc = 27;
constexpr int kCtrlC = 3;
constexpr int kCtrlX = 24;

// 1 when a key that leaves came; the rest is dropped.
int input_leaves(const SizeHoldSteps& steps) {
    steps.read_input();
    int leaves = 0;
    for (int key = steps.next_key(); key >= 0 && leaves == 0; key = steps.next_key()) {
        // An extended key is 0 and its scan code: the scan code is no key.
        if (key == 0)
            steps.next_key();
        else
            leaves = size_hold_leaving_key(key);
    }
    steps.drop_input();
    return leaves;
}

bool set(const char* value) { return value != nullptr && value[0] != '\0'; }

bool starts(const char* value, const char* prefix) {
    return value != nullptr && std::strncmp(value, prefix, std::strlen(prefix)) == 0;
}

// The terminals seen to grow when asked: xterm (with its window operations
// allowed), GNOME Terminal, urxvt and mlterm. VTE alone is not enough:
// LXTerminal, built on it too, ignores the request.
bool takes_size_request(const char* (*env)(const char* name)) {
    return set(env("XTERM_VERSION")) || set(env("GNOME_TERMINAL_SCREEN")) || set(env("MLTERM")) ||
           starts(env("TERM"), "rxvt-unicode");
}

}  // namespace

int size_hold(const SizeHoldSteps& steps) {
    while (steps.fits() == 0) {
        steps.show_message();
        const int input_came = steps.wait();
        steps.act_on_signals();
        if (input_came == 1 && steps.fits() == 0 && input_leaves(steps) == 1) return 1;
    }
    return 0;
}

int size_hold_leaving_key(int key) {
    return key == kEsc || key == 'q' || key == 'Q' || key == kCtrlC || key == kCtrlX ? 1 : 0;
}

std::string size_hold_request(const char* (*env)(const char* name), int rows, int columns, int want_rows,
                              int want_columns) {
    if (rows >= want_rows && columns >= want_columns) return "";
    if (terminal_in_multiplexer(env("TERM"), env("TMUX"), env("STY"))) return "";
    if (!takes_size_request(env)) return "";
    const int new_rows = rows > want_rows ? rows : want_rows;
    const int new_columns = columns > want_columns ? columns : want_columns;
    return "\x1b[8;" + std::to_string(new_rows) + ";" + std::to_string(new_columns) + "t";
}
