// Writing characters and strings into windows, straight into the screen
// cells; the fill character of padded writes and the centring rule.
#include "screen/window_text.h"

#include <cstring>

#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window.h"

namespace {

int16_t text_length(const char* text) { return static_cast<int16_t>(std::strlen(text)); }

uint8_t low_byte(int v) { return static_cast<uint8_t>(v & 0xFF); }

constexpr int16_t kStartFillChar = 176;
int16_t fill_char = kStartFillChar;

int16_t at(const TextWindow* w, int16_t col, int16_t row) {
    return cell_index(static_cast<int16_t>(w->x + col), static_cast<int16_t>(w->y + row));
}

}  // namespace

void text_set_fill_char(int16_t ch) { fill_char = ch; }

int16_t text_fill_char() { return fill_char; }

void text_module_reset() { fill_char = kStartFillChar; }

int16_t centered_column(const TextWindow* w, const char* text) {
    const auto difference = static_cast<uint16_t>(w->width - text_length(text));
    return static_cast<int16_t>(difference / 2 + 1);
}

void window_goto(TextWindow* w, int16_t col, int16_t row) {
    w->cursor = at(w, col, row);
    const int screen_col = w->x + col;
    const int screen_row = w->y + row;
    if (screen_col >= 1 && screen_col <= kScreenColumns && screen_row >= 1 && screen_row <= kScreenRows) {
        // The console's area is the whole screen whenever a window is used.
        con_goto(screen_col, screen_row);
    }
}

void window_put_char(TextWindow* w, int16_t ch, int16_t col, int16_t row) {
    if (col != 0) w->cursor = at(w, col, row);
    cell_store(w->cursor, low_byte(ch), low_byte(w->attribute));
    ++w->cursor;
}

void window_put_char_colored(TextWindow* w, int16_t ch, int16_t col, int16_t row, int16_t fg, int16_t bg) {
    w->cursor = at(w, col, row);
    cell_store(w->cursor, low_byte(ch), low_byte(make_attribute(fg, bg)));
    ++w->cursor;
}

void window_recolor_background(TextWindow* w, int16_t col, int16_t row, int16_t bg, int16_t count) {
    if (count == 0) count = w->width;
    int16_t index = at(w, col, row);
    for (int16_t i = 0; i < count; ++i, ++index)
        cell_store_attribute(index, low_byte((cell_attribute(index) & 0x0F) | (bg << 4)));
}

void window_write(TextWindow* w, const char* text, int16_t col, int16_t row) {
    if (col == 0) col = centered_column(w, text);
    for (int i = 0; text[i] != '\0'; ++i)
        window_put_char(w, static_cast<uint8_t>(text[i]), static_cast<int16_t>(col + i), row);
}

void window_write_colored(TextWindow* w, const char* text, int16_t col, int16_t row, int16_t fg, int16_t bg) {
    if (col == 0) col = centered_column(w, text);
    for (int i = 0; text[i] != '\0'; ++i)
        window_put_char_colored(w, static_cast<uint8_t>(text[i]), static_cast<int16_t>(col + i), row, fg, bg);
}

void window_write_padded(TextWindow* w, const char* text, int16_t col, int16_t row, int16_t field_width,
                         int16_t fill) {
    window_write(w, text, col, row);
    const int16_t length = text_length(text);
    const int16_t n = static_cast<int16_t>(field_width - length);
    const int16_t ch = fill != 0 ? fill : text_fill_char();
    for (int16_t i = 0; i < n; ++i) window_put_char(w, ch, static_cast<int16_t>(col + length + i), row);
}

void window_write_markup(TextWindow* w, const char* text, int16_t col, int16_t row) {
    if (col == 0) {
        int16_t bars = 0;
        for (const char* p = text; *p != '\0'; ++p) bars = static_cast<int16_t>(bars + (*p == '|'));
        const auto visible = static_cast<int16_t>(text_length(text) - 3 * bars);
        col = static_cast<int16_t>(static_cast<int16_t>(w->width - visible) / 2 + 1);
    }
    int16_t colour = w->fg;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '|') {
            // Nothing past the terminator is ever read: a short code ends the text.
            if (p[1] == '\0' || p[2] == '\0') return;
            colour = static_cast<int16_t>((p[1] - '0') * 10 + (p[2] - '0'));
            if (colour == 16) colour = 128;
            p += 2;
            continue;
        }
        window_put_char_colored(w, static_cast<uint8_t>(*p), col, row, colour, w->bg);
        ++col;
    }
}
