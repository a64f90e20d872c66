// The text console emulated over page 0 of the video memory: an active text
// area, a current colour, a cursor, teletype output and the rectangle move.
// Positions here are absolute 1-based screen columns and rows.
#include <cstdarg>
#include <cstdio>

#include "platform/keys_read.h"
#include "platform/meaning.h"
#include "platform/mouse_counters.h"
#include "platform/platform.h"
#include "platform/shared.h"

namespace {

struct Console {
    int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
    uint8_t attribute = 0x07;
    int column = 1, row = 1;
    int shape = kCursorNormal;
};

Console console;

uint16_t cell_offset(int column, int row) {
    return static_cast<uint16_t>(kVideoPage0 + ((row - 1) * kScreenColumns + (column - 1)) * 2);
}

void put_cell(int column, int row, uint8_t ch, uint8_t attribute) {
    const uint16_t at = cell_offset(column, row);
    vmem_write(at, ch);
    vmem_write(static_cast<uint16_t>(at + 1), attribute);
}

void blank_row(int row, int left, int right, uint8_t attribute) {
    for (int c = left; c <= right; ++c) put_cell(c, row, ' ', attribute);
}

// Scrolls the active area up by one row, as the console does below its bottom.
void scroll_area_up() {
    Console& k = console;
    for (int r = k.top; r < k.bottom; ++r)
        vmem_copy(cell_offset(k.left, r), cell_offset(k.left, r + 1),
                  static_cast<uint16_t>((k.right - k.left + 1) * 2));
    blank_row(k.bottom, k.left, k.right, k.attribute);
    if (k.left == 1 && k.right == kScreenColumns) backend_scrolled(k.top, k.bottom, -1);
}

void new_line() {
    if (console.row < console.bottom) {
        ++console.row;
    } else {
        scroll_area_up();
    }
}

}  // namespace

void platform_shared_reset() {
    vmem_reset_all();
    mouse_counters_reset();
    meaning_reset();
    keys_read_reset();
    console = Console{};
    for (int r = 1; r <= kScreenRows; ++r) blank_row(r, 1, kScreenColumns, console.attribute);
}

void con_set_area(int left, int top, int right, int bottom) {
    // As the DOS console does, an area that does not fit the screen is ignored.
    if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right || top > bottom)
        return;
    console.left = left;
    console.top = top;
    console.right = right;
    console.bottom = bottom;
    console.column = left;
    console.row = top;
}

// The text colour carries the blink bit (bit 7) with the foreground, so
// setting it replaces both and keeps only the background.
void con_set_text_color(int fg) {
    console.attribute = static_cast<uint8_t>((console.attribute & 0x70) | (fg & 0x8F));
}

void con_set_background(int bg) {
    console.attribute = static_cast<uint8_t>((console.attribute & 0x8F) | ((bg & 0x07) << 4));
}

void con_set_attribute(uint8_t attribute) { console.attribute = attribute; }

uint8_t con_attribute() { return console.attribute; }

void con_clear() {
    for (int r = console.top; r <= console.bottom; ++r)
        blank_row(r, console.left, console.right, console.attribute);
    console.column = console.left;
    console.row = console.top;
}

void con_goto(int column, int row) {
    const int c = console.left + column - 1;
    const int r = console.top + row - 1;
    if (column < 1 || row < 1 || c > console.right || r > console.bottom) return;
    console.column = c;
    console.row = r;
}

int con_cursor_column() { return console.column; }

int con_cursor_row() { return console.row; }

void con_set_cursor_shape(int shape) { console.shape = shape; }

int con_cursor_shape() { return console.shape; }

void con_put_char(char ch) {
    const auto byte = static_cast<uint8_t>(ch);
    switch (byte) {
        case 7: backend_bell(); return;
        case '\r': console.column = console.left; return;
        case '\n': new_line(); return;
        default: break;
    }
    put_cell(console.column, console.row, byte, console.attribute);
    if (++console.column > console.right) {
        console.column = console.left;
        new_line();
    }
}

void con_write(const char* text) {
    for (; *text != '\0'; ++text) con_put_char(*text);
}

void con_printf(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    con_write(buffer);
}

int con_move_rect(int left, int top, int right, int bottom, int dest_left, int dest_top) {
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const int dest_right = dest_left + width - 1;
    const int dest_bottom = dest_top + height - 1;
    auto on_screen = [](int l, int t, int r, int b) {
        return l >= 1 && t >= 1 && r <= kScreenColumns && b <= kScreenRows && l <= r && t <= b;
    };
    if (!on_screen(left, top, right, bottom) || !on_screen(dest_left, dest_top, dest_right, dest_bottom))
        return 0;
    const auto bytes = static_cast<uint16_t>(width * 2);
    // Moving up copies from the top row down, moving down from the bottom up.
    if (dest_top <= top) {
        for (int i = 0; i < height; ++i)
            vmem_copy(cell_offset(dest_left, dest_top + i), cell_offset(left, top + i), bytes);
    } else {
        for (int i = height - 1; i >= 0; --i)
            vmem_copy(cell_offset(dest_left, dest_top + i), cell_offset(left, top + i), bytes);
    }
    const int dy = dest_top - top;
    if (left == 1 && width == kScreenColumns && dest_left == 1 && (dy == 1 || dy == -1))
        backend_scrolled(dy < 0 ? dest_top : top, dy < 0 ? bottom : dest_bottom, dy);
    return 1;
}
