// The keyboard of the web backend: the page hands each key event over (its
// key name, its code and the modifiers held), and the PC's keyboard turns it
// into the DOS character stream, kept here until the system reads it. Waits
// suspend the system (Asyncify), so an idle reader costs the page nothing.
#include <emscripten.h>

#include <cstring>
#include <deque>
#include <initializer_list>

#include "codepage/cp437.h"
#include "platform/pc_keys.h"
#include "platform/platform.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

namespace {

// The browser's names of the keys with PC scan codes, and whether the
// system uses the key: a key it does not use (and any of them with Ctrl or
// Alt) is left to the browser, which has its own use for F3, F5, F11, F12,
// Alt-Left and the others. This table is the one place that decides it.
struct BrowserKey {
    const char* name;
    PcKey key;
    bool systems;
};

// clang-format off
constexpr BrowserKey kBrowserKeys[] = {
    {"F1", PcKey::kF1, true},    {"F2", PcKey::kF2, true},    {"F3", PcKey::kF3, false},
    {"F4", PcKey::kF4, false},   {"F5", PcKey::kF5, false},   {"F6", PcKey::kF6, false},
    {"F7", PcKey::kF7, false},   {"F8", PcKey::kF8, false},   {"F9", PcKey::kF9, false},
    {"F10", PcKey::kF10, false}, {"F11", PcKey::kF11, false}, {"F12", PcKey::kF12, false},
    {"Home", PcKey::kHome, true}, {"ArrowUp", PcKey::kUp, true}, {"PageUp", PcKey::kPgUp, true},
    {"ArrowLeft", PcKey::kLeft, true}, {"ArrowRight", PcKey::kRight, true}, {"End", PcKey::kEnd, true},
    {"ArrowDown", PcKey::kDown, true}, {"PageDown", PcKey::kPgDn, true}, {"Insert", PcKey::kIns, false},
    {"Delete", PcKey::kDel, false},
};
// clang-format on

// The one Ctrl-letter the system reads: Ctrl-X stops a print job.
constexpr char kSystemsCtrlLetter = 'X';

constexpr int kNotOurs = -1;

std::deque<uint8_t> keys;  // the keyboard buffer
bool want_text = false;    // the line editor's hint: Backspace is the system's
char event_text[kWebKeyText];
uint8_t given_bytes[2];  // what the last event gave

int give(std::initializer_list<uint8_t> bytes) {
    keys.insert(keys.end(), bytes);
    size_t at = 0;
    for (const uint8_t b : bytes) given_bytes[at++] = b;
    return static_cast<int>(bytes.size());
}

const BrowserKey* browser_key(const char* name) {
    for (const BrowserKey& k : kBrowserKeys)
        if (std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

// Ctrl and a letter: the letter the layout gives, or the key's place where
// it gives none (a Cyrillic or Greek layout); only the system's one is taken.
int ctrl_letter(const char* name, const char* code) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    char which = '\0';
    if (letter(name[0]) && name[1] == '\0') {
        which = name[0];
    } else if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
        which = code[3];
    }
    if (which == '\0' || (which & ~0x20) != kSystemsCtrlLetter) return kNotOurs;
    return give({pc_ctrl_letter(which)});
}

// A key that types one character: its byte, or none (the key is still the
// reader's, so the browser does not act on it).
int typed(const char* name) {
    char32_t code_point = 0;
    const size_t length = std::strlen(name);
    const int n = cp437_utf8_decode(name, length, &code_point);
    if (n <= 0 || static_cast<size_t>(n) != length) return kNotOurs;
    const int byte = pc_typed_byte(code_point);
    return byte < 0 ? 0 : give({static_cast<uint8_t>(byte)});
}

int key_event(const char* name, const char* code, int modifiers) {
    const bool ctrl = (modifiers & kPcCtrl) != 0;
    const bool alt = (modifiers & kPcAlt) != 0;
    if (const BrowserKey* k = browser_key(name)) {
        if (!k->systems || ctrl || alt || (modifiers & kWebMeta) != 0) return kNotOurs;
        return give({0, pc_scan(k->key, modifiers & kPcShift)});
    }
    if ((modifiers & kWebMeta) != 0) return kNotOurs;
    if (std::strcmp(name, "Enter") == 0) return give({kPcEnter});
    if (std::strcmp(name, "Escape") == 0) return give({kPcEsc});
    if (std::strcmp(name, "Backspace") == 0) return want_text ? give({kPcBackspace}) : kNotOurs;
    // Tab and Shift-Tab move the focus through the page: the system has no
    // use for them.
    if (std::strcmp(name, "Tab") == 0) return kNotOurs;
    const bool shift = (modifiers & kPcShift) != 0;
    // Ctrl-Shift and a key are the browser's tools; Ctrl-Alt is AltGr, which types.
    if (ctrl && !alt) return shift ? kNotOurs : ctrl_letter(name, code);
    if (alt && !ctrl) return kNotOurs;
    return typed(name);
}

}  // namespace

char* zoqdox_web_key_text() { return event_text; }

const uint8_t* zoqdox_web_key_given() { return given_bytes; }

int zoqdox_web_key(int modifiers) {
    event_text[kWebKeyName - 1] = '\0';
    event_text[kWebKeyText - 1] = '\0';
    return key_event(event_text, event_text + kWebKeyName, modifiers);
}

int kbd_read_char() {
    while (keys.empty()) {
        web_present();
        zoqdox_js_wait_input();
    }
    const int c = keys.front();
    keys.pop_front();
    return c;
}

// The printing loop asks between lines: a key can only arrive when the
// browser's event loop has had a turn, so the answer is given after one.
int kbd_char_waiting() {
    if (!keys.empty()) return 1;
    web_present();
    zoqdox_js_yield();
    return keys.empty() ? 0 : 1;
}

void kbd_wait_input() {
    while (keys.empty() && web_mouse_waiting() == 0) {
        web_present();
        zoqdox_js_wait_input();
    }
}

// The hint decides whether Backspace is the system's, and opens a touch
// screen's soft keyboard. The browser gives a paste as a paste event, which
// the page does not take, so no paste can arrive as keys.
void kbd_want_text(int on) {
    want_text = on != 0;
    zoqdox_js_want_text(want_text ? 1 : 0);
}
