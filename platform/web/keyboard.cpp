// The keyboard of the web backend: the page hands each key event over (its
// key name, its code and the modifiers held), and the PC's keyboard turns it
// into the DOS character stream, kept here until the system reads it. The
// keys the system reads now are the reader's; the page asks which they are
// for its on-screen keys. Waits
// suspend the system (Asyncify), so an idle reader costs the page nothing.
#include <emscripten.h>

#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>

#include "codepage/utf8.h"
#include "platform/keys_read.h"
#include "platform/pc_keys.h"
#include "platform/platform.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

namespace {

// The browser's names of the keys with PC scan codes. Which of them are the
// reader's is the system's to say (keys_read.h): a key it does not read now
// (and any of them with Ctrl or Alt) is left to the browser, which has its
// own use for F3, F5, F11, F12, Alt-Left and the others.
struct BrowserKey {
    const char* name;
    PcKey key;
};

// clang-format off
constexpr BrowserKey kBrowserKeys[] = {
    {"F1", PcKey::kF1},   {"F2", PcKey::kF2},   {"F3", PcKey::kF3},   {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},   {"F6", PcKey::kF6},   {"F7", PcKey::kF7},   {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},   {"F10", PcKey::kF10}, {"F11", PcKey::kF11}, {"F12", PcKey::kF12},
    {"PageUp", PcKey::kPgUp}, {"PageDown", PcKey::kPgDn}, {"Home", PcKey::kHome}, {"End", PcKey::kEnd},
    {"ArrowUp", PcKey::kUp}, {"ArrowDown", PcKey::kDown}, {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight}, {"Insert", PcKey::kIns}, {"Delete", PcKey::kDel},
};
// clang-format on

// The keys that are ordinary characters, by the browser's names, and the
// label an on-screen key gives each.
struct BrowserByte {
    const char* name;
    uint8_t byte;
    const char* label;
};

constexpr BrowserByte kBrowserBytes[] = {
    {"Escape", kPcEsc, "Esc"},
    {"Enter", kPcEnter, "Enter"},
    {" ", ' ', "Space"},
    {"Backspace", kPcBackspace, "Backspace"},
};

constexpr int kNotOurs = -1;

// A key typed while the buffer still holds keys the system has not read
// (it is drawing, printing, between two turns of the page) goes into the
// buffer, as the PC's keyboard kept it: which keys the system reads by the
// time it comes to it is not known yet.
bool typed_ahead();
int reads_ordinary(int code) { return typed_ahead() || keys_read_ordinary(code) != 0 ? 1 : 0; }
int reads_extended(int scan) { return typed_ahead() || keys_read_extended(scan) != 0 ? 1 : 0; }

std::deque<uint8_t> keys;  // the keyboard buffer

bool typed_ahead() { return !keys.empty(); }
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

const BrowserByte* browser_byte(const char* name) {
    for (const BrowserByte& b : kBrowserBytes)
        if (std::strcmp(b.name, name) == 0) return &b;
    return nullptr;
}

// Ctrl and a letter: the letter the layout gives, or the key's place where
// it gives none (a Cyrillic or Greek layout); taken only where the system
// reads that very Ctrl-letter ("press any key" leaves the browser its
// Ctrl keys).
int ctrl_letter(const char* name, const char* code) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    char which = '\0';
    if (letter(name[0]) && name[1] == '\0') {
        which = name[0];
    } else if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
        which = code[3];
    }
    if (which == '\0') return kNotOurs;
    if (!typed_ahead() && (keys_read_any() != 0 || keys_read_ordinary(pc_ctrl_letter(which)) == 0))
        return kNotOurs;
    return give({pc_ctrl_letter(which)});
}

// A key that types one character: its byte, or none. A typed key is the
// reader's whatever it reads, so that the browser does not act on it (its
// quick find, its scrolling by Space).
int typed(const char* name) {
    char32_t code_point = 0;
    const size_t length = std::strlen(name);
    const int n = utf8_decode(name, length, &code_point);
    if (n <= 0 || static_cast<size_t>(n) != length) return kNotOurs;
    const int byte = pc_typed_byte(code_point);
    return byte < 0 ? 0 : give({static_cast<uint8_t>(byte)});
}

int key_event(const char* name, const char* code, int modifiers) {
    const bool ctrl = (modifiers & kPcCtrl) != 0;
    const bool alt = (modifiers & kPcAlt) != 0;
    const bool meta = (modifiers & kWebMeta) != 0;
    if (const BrowserKey* k = browser_key(name)) {
        const uint8_t scan = pc_scan(k->key, modifiers & kPcShift);
        if (ctrl || alt || meta || reads_extended(scan) == 0) return kNotOurs;
        return give({0, scan});
    }
    if (meta) return kNotOurs;
    // Tab and Shift-Tab move the focus through the page: the keyboard must
    // never be trapped in the reader.
    if (std::strcmp(name, "Tab") == 0) return kNotOurs;
    const bool shift = (modifiers & kPcShift) != 0;
    // Ctrl-Shift and a key are the browser's tools; Ctrl-Alt is AltGr, which types.
    if (ctrl && !alt) return shift ? kNotOurs : ctrl_letter(name, code);
    if (alt && !ctrl) return kNotOurs;
    if (const BrowserByte* b = browser_byte(name); b != nullptr && b->byte != ' ')
        return reads_ordinary(b->byte) != 0 ? give({b->byte}) : kNotOurs;
    return typed(name);
}

// Under "press any key" the on-screen keys offer these three.
constexpr const char* kAnyKeys[] = {"Escape", "Enter", " "};

void add_key(std::string& out, const char* key, const char* label, bool ctrl) {
    if (out.back() != '[') out += ',';
    out += "{\"key\":\"";
    out += key;
    out += "\",\"label\":\"";
    out += label;
    out += ctrl ? "\",\"ctrl\":true}" : "\",\"ctrl\":false}";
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

// The hint opens a touch screen's soft keyboard. The browser gives a paste
// as a paste event, which the page does not take, so no paste can arrive as
// keys.
void kbd_want_text(int on) { zoqdox_js_want_text(on != 0 ? 1 : 0); }

std::string web_keys_read_json() {
    std::string out = keys_read_any() != 0 ? "{\"any\":true,\"keys\":[" : "{\"any\":false,\"keys\":[";
    if (keys_read_any() != 0) {
        for (const char* name : kAnyKeys) add_key(out, name, browser_byte(name)->label, false);
        return out + "]}";
    }
    for (const BrowserByte& b : kBrowserBytes)
        if (keys_read_ordinary(b.byte) != 0) add_key(out, b.name, b.label, false);
    for (const BrowserKey& k : kBrowserKeys)
        if (keys_read_extended(pc_scan(k.key)) != 0)
            add_key(out, k.name, kPcKeys[static_cast<int>(k.key)].name, false);
    // Ctrl-H, Ctrl-I and Ctrl-M are Backspace, Tab and Enter.
    const auto own_key = [](uint8_t code) {
        if (code == kPcTab) return true;
        for (const BrowserByte& b : kBrowserBytes)
            if (b.byte == code) return true;
        return false;
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (keys_read_ordinary(pc_ctrl_letter(letter)) == 0 || own_key(pc_ctrl_letter(letter))) continue;
        const char key[2] = {static_cast<char>(letter | 0x20), '\0'};
        const char label[7] = {'C', 't', 'r', 'l', '-', letter, '\0'};
        add_key(out, key, label, true);
    }
    return out + "]}";
}
