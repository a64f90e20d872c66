// The one-line input editor. One call works on a copy of the caller's text
// (room for 80 characters) and a cursor place p counted from 0; the caller's
// buffer receives the copy only on Enter. p never passes the end of the text
// nor the field's last cell, so typing into a full field replaces its last
// character. A character typed inside the text overwrites the one under the
// cursor and keeps the rest, so the field always shows what Enter returns.
#include "screen/editor.h"

#include <algorithm>
#include <cstring>

#include "input/keys.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window.h"
#include "screen/window_text.h"

namespace {

constexpr int16_t kStartInputFg = kYellow;
constexpr int16_t kStartInputBg = kRed;
constexpr int16_t kMaxText = 80;

// Enter, Backspace, Esc, the printable characters 32..126 and every
// character of the code page above them (128..255: its letters, whatever
// the keyboard types of it). Those of 159 and more share their KeyCodes
// with extended keys (160, á in code page 437, is F2), so each key is
// handled by the kind it came as (key_was_extended).
constexpr const char* kTypingKeys = "\r\b\x1bS ..~\x80..\xFF";
// Scan codes of Home, Left, Right, End and Del ("GKMOS").
constexpr char kCursorKeys[] = {kScanHome, kScanLeft, kScanRight, kScanEnd, kScanDel, '\0'};
// Scan codes of F1-F6, Up, PgUp, Down and PgDn (";..@HIPQ"): they end editing
// as first key.
constexpr char kLeaveKeys[] = {kScanF1, '.', '.', kScanF6, kScanUp, kScanPgUp, kScanDown, kScanPgDn, '\0'};
// Both, for the first key.
constexpr char kFirstExtendedKeys[] = {kScanF1,    '.',       '.',       kScanF6,   kScanUp,
                                       kScanPgUp,  kScanDown, kScanPgDn, kScanHome, kScanLeft,
                                       kScanRight, kScanEnd,  kScanDel,  '\0'};

int16_t input_fg = kStartInputFg;
int16_t input_bg = kStartInputBg;
uint8_t last_edit_key = 0;

struct Field {
    TextWindow* window;
    int16_t col;
    int16_t row;
    int16_t width;
    int16_t p;
    char copy[kMaxText + 1];
};

int16_t copy_length(const Field& f) { return static_cast<int16_t>(std::strlen(f.copy)); }

// The text as typed so far, at the cursor's column: blanks count.
void field_tell(const Field& f) {
    shows_part(Part::kField, 0, f.copy, f.window->x + f.col + f.p, f.window->y + f.row, 0);
}

void field_show(const Field& f) { window_write_padded(f.window, f.copy, f.col, f.row, f.width, 0); }

// Removes the character at place at and redraws. A text longer than the
// field gets no fill from the padded write, so its old last cell is blanked
// with the fill character by hand.
void field_remove(Field& f, int16_t at) {
    const int16_t length = copy_length(f);
    std::memmove(f.copy + at, f.copy + at + 1, static_cast<size_t>(length - at));
    field_show(f);
    const int16_t shortened = static_cast<int16_t>(length - 1);
    if (shortened >= f.width)
        window_put_char(f.window, text_fill_char(), static_cast<int16_t>(f.col + shortened), f.row);
}

// Stores ch at p, on the screen at the current write position (the cursor's
// cell), and moves on unless p stands on the field's last cell.
void field_type(Field& f, KeyCode ch) {
    const int16_t length = copy_length(f);
    f.copy[f.p] = static_cast<char>(ch);
    if (f.p == length) f.copy[f.p + 1] = '\0';
    window_put_char(f.window, ch, 0, f.row);
    if (f.p < f.width - 1) ++f.p;
}

void field_handle(Field& f, KeyCode key, int16_t extended) {
    const int16_t length = copy_length(f);
    if (extended == 0) {
        if (key == kKeyBackspace && f.p > 0) {
            --f.p;
            field_remove(f, f.p);
        } else if (key >= 32 && key != 127) {
            field_type(f, key);
        }
        return;
    }
    switch (key) {
        case kKeyHome: f.p = 0; break;
        case kKeyLeft:
            if (f.p > 0) --f.p;
            break;
        case kKeyRight:
            if (f.p < length && f.p < f.width - 1) ++f.p;
            break;
        case kKeyEnd: f.p = length < f.width ? length : static_cast<int16_t>(f.width - 1); break;
        case kKeyDel:
            if (f.p < length) field_remove(f, f.p);
            break;
        default: break;
    }
}

// Enter, Esc, or an extended key of the leave set.
int16_t first_key_ends(KeyCode key, int16_t extended) {
    if (extended == 0) return key == kKeyEnter || key == kKeyEsc ? 1 : 0;
    return key_in_set(static_cast<int8_t>(key - kExtendedKeyBase), kLeaveKeys) != 0 ? 1 : 0;
}

}  // namespace

int16_t has_control_chars(const char* text) {
    for (; *text != '\0'; ++text) {
        const auto c = static_cast<uint8_t>(*text);
        if (c < 32 || c == 127) return 1;
    }
    return 0;
}

char* pad_with_spaces(char* text, int16_t n) {
    const auto length = static_cast<int16_t>(std::strlen(text));
    if (length >= n) return text;
    std::memset(text + length, ' ', static_cast<size_t>(n - length));
    text[n] = '\0';
    return text;
}

int16_t edit_line(TextWindow* window, char* text, int16_t col, int16_t row, int16_t width, int16_t pad) {
    con_set_cursor_shape(kCursorNormal);
    window->attribute = make_attribute(input_fg, input_bg);
    if (has_control_chars(text) != 0) text[0] = '\0';
    // Outside 1..80 the cursor limits would leave the working copy.
    Field f{window, col, row, std::clamp<int16_t>(width, 1, kMaxText), 0, {}};
    std::strncpy(f.copy, text, kMaxText);
    field_show(f);
    window_goto(window, col, row);
    kbd_want_text(1);  // a paste meanwhile is typed text
    field_tell(f);
    KeyCode key = read_key_in_sets(kTypingKeys, kFirstExtendedKeys, 0);
    if (first_key_ends(key, key_was_extended()) == 0) {
        while (key_was_extended() != 0 || (key != kKeyEnter && key != kKeyEsc)) {
            field_handle(f, key, key_was_extended());
            window_goto(window, static_cast<int16_t>(col + f.p), row);
            field_tell(f);
            key = read_key_in_sets(kTypingKeys, kCursorKeys, 0);
        }
    }
    kbd_want_text(0);
    const int16_t left_by_extended = key_was_extended();
    if (key == kKeyEnter && left_by_extended == 0) std::strcpy(text, f.copy);
    if (pad != 0) pad_with_spaces(text, width);
    window->attribute = make_attribute(window->fg, window->bg);
    last_edit_key = static_cast<uint8_t>(key & 0xFF);
    con_set_cursor_shape(kCursorHidden);
    return key == kKeyEsc && left_by_extended == 0 ? 0 : 1;
}

void editor_set_input_foreground(int16_t fg) { input_fg = fg; }

void editor_set_input_background(int16_t bg) { input_bg = bg; }

int16_t editor_input_foreground() { return input_fg; }

int16_t editor_input_background() { return input_bg; }

uint8_t editor_last_key() { return last_edit_key; }

void editor_module_reset() {
    input_fg = kStartInputFg;
    input_bg = kStartInputBg;
    last_edit_key = 0;
}
