// The wait while the terminal is too small, step by step: input that comes
// while it is too small is dropped, but for a key that leaves; input that
// comes together with a resize to a size large enough is kept for the
// screen. And the request to grow: where it goes out, and what it asks.
#include "platform/terminal/size_hold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A scripted terminal: each wake-up brings input (keys as DOS characters)
// or not, and a resize or not.
struct WakeUp {
    bool input;
    bool resize_to_fit;
    std::string keys;
};

struct Script {
    bool fits = false;
    bool resize_pending = false;
    std::vector<WakeUp> wake_ups;
    size_t next = 0;
    std::string keys;   // read, not yet taken
    std::string steps;  // m message, w wait, s signals, r read, d drop
};

Script script;

const SizeHoldSteps kSteps = {
    [] { return script.fits ? 1 : 0; },
    [] { script.steps += 'm'; },
    [] {
        script.steps += 'w';
        const WakeUp& w = script.wake_ups.at(script.next++);
        script.resize_pending = w.resize_to_fit;
        return w.input ? 1 : 0;
    },
    [] {
        script.steps += 's';
        if (script.resize_pending) script.fits = true;
        script.resize_pending = false;
    },
    [] {
        script.steps += 'r';
        script.keys = script.wake_ups.at(script.next - 1).keys;
    },
    [] {
        if (script.keys.empty()) return -1;
        const int key = static_cast<unsigned char>(script.keys.front());
        script.keys.erase(0, 1);
        return key;
    },
    [] {
        script.steps += 'd';
        script.keys.clear();
    },
};

int run(std::vector<WakeUp> wake_ups) {
    script = Script{};
    script.wake_ups = std::move(wake_ups);
    return size_hold(kSteps);
}

size_t count(char step) {
    return static_cast<size_t>(std::count(script.steps.begin(), script.steps.end(), step));
}

}  // namespace

TEST(SizeHold, InputThatComesWithAResizeToALargeEnoughSizeIsKept) {
    EXPECT_EQ(run({{true, false, "x"}, {true, true, "\x1b"}}), 0);
    EXPECT_EQ(count('d'), 1u) << "only the input of the first wake-up is dropped: " << script.steps;
    EXPECT_EQ(script.next, 2u);
    EXPECT_TRUE(script.fits);
}

TEST(SizeHold, InputWhileTooSmallIsDroppedAndTheMessageStays) {
    EXPECT_EQ(run({{true, false, "x"}, {false, false, ""}, {true, false, " "}, {false, true, ""}}), 0);
    EXPECT_EQ(count('d'), 2u) << script.steps;
    EXPECT_EQ(count('m'), 4u) << script.steps;
}

TEST(SizeHold, ALargeEnoughTerminalDoesNotWait) {
    script = Script{};
    script.fits = true;
    EXPECT_EQ(size_hold(kSteps), 0);
    EXPECT_EQ(script.steps, "");
}

// Extended keys are 0 and a scan code; a scan code that happens to be the
// byte of a key that leaves (PgDn's 0x51 is 'Q', Alt-]'s 0x1B is Esc,
// Ctrl-2's 3 is Ctrl-C) is no such key.
TEST(SizeHold, OnlyTheKeysThatLeaveEndTheWait) {
    const struct {
        const char* name;
        std::string keys;
        int leaves;
    } cases[] = {
        {"Esc", "\x1b", 1},
        {"q", "q", 1},
        {"Q", "Q", 1},
        {"Ctrl-C", "\x03", 1},
        {"Ctrl-X", "\x18", 1},
        {"Esc after other keys", std::string("x\0\x51 \x1b", 5), 1},
        {"x", "x", 0},
        {"Enter, Space", "\r ", 0},
        {"PgDn", std::string("\0\x51", 2), 0},
        {"Alt-]", std::string("\0\x1b", 2), 0},
        {"Ctrl-2", std::string("\0\x03", 2), 0},
        {"F10, then 0 and 0x18 (Alt-O)", std::string("\0\x44\0\x18", 4), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run({{true, false, c.keys}, {false, true, ""}}), c.leaves);
        EXPECT_EQ(script.next, c.leaves == 1 ? 1u : 2u) << script.steps;
        EXPECT_EQ(count('d'), 1u) << "what was read is dropped either way: " << script.steps;
    }
}

namespace {

std::map<std::string, std::string> environment;

const char* env(const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
}

}  // namespace

TEST(SizeHoldRequest, OnlyWhereTheTerminalTakesItAndOnlyToGrow) {
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        int rows, columns;
        const char* request;
    } cases[] = {
        {"xterm, one row short",
         {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}},
         24,
         80,
         "\x1b[8;25;80t"},
        {"GNOME Terminal, both short",
         {{"TERM", "xterm-256color"},
          {"VTE_VERSION", "7006"},
          {"GNOME_TERMINAL_SCREEN", "/org/gnome/Terminal/screen/1"}},
         20,
         60,
         "\x1b[8;25;80t"},
        {"urxvt", {{"TERM", "rxvt-unicode-256color"}, {"COLORTERM", "rxvt-xpm"}}, 24, 80, "\x1b[8;25;80t"},
        {"urxvt over ssh, TERM alone", {{"TERM", "rxvt-unicode"}}, 20, 60, "\x1b[8;25;80t"},
        {"mlterm", {{"TERM", "mlterm"}, {"MLTERM", "3.9.0"}}, 24, 80, "\x1b[8;25;80t"},
        {"LXTerminal, VTE alone", {{"TERM", "xterm-256color"}, {"VTE_VERSION", "7006"}}, 20, 60, ""},
        {"wider, never narrower", {{"MLTERM", "3.9.0"}}, 24, 132, "\x1b[8;25;132t"},
        {"taller, never shorter", {{"XTERM_VERSION", "XTerm(379)"}}, 40, 79, "\x1b[8;40;80t"},
        {"large enough", {{"XTERM_VERSION", "XTerm(379)"}}, 25, 80, ""},
        {"unknown terminal", {{"TERM", "xterm-256color"}}, 24, 80, ""},
        {"plain rxvt", {{"TERM", "rxvt"}}, 24, 80, ""},
        {"empty MLTERM", {{"MLTERM", ""}}, 24, 80, ""},
        {"inside tmux", {{"TMUX", "/tmp/tmux-0/default,9,0"}, {"XTERM_VERSION", "XTerm(379)"}}, 24, 80, ""},
        {"inside GNU screen", {{"STY", "9.pts-1.host"}, {"MLTERM", "3.9.0"}}, 24, 80, ""},
        {"GNU screen in urxvt", {{"TERM", "screen.rxvt-unicode-256color"}}, 24, 80, ""},
        {"TERM screen", {{"TERM", "screen.xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, 24, 80, ""},
        {"TERM tmux", {{"TERM", "tmux-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, 24, 80, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        environment = c.environment;
        EXPECT_EQ(size_hold_request(env, c.rows, c.columns, 25, 80), c.request);
    }
}
