// The markup writer (window_write_markup) under any text and window, on the
// headless backend. Input: the window's frame column and row, interior
// width, foreground and background (one byte each, the positions signed),
// the write's column (0 centres) and row, then the text up to a NUL.
//
// Properties: the text is read only up to its terminator (the sanitizer
// sees a read past it: the text lies in a block of its exact size); the
// visible characters, in order, land in consecutive cells from the column
// given, or from the centred one (width less the visible count, halved,
// plus one, where every bar takes three characters off), in the colour the
// last "|NN" set (16 for 128) on the window's background; a bar with fewer
// than two characters after it ends the text; no other byte of the video
// memory changes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "flow/reset.h"
#include "fuzz/check.h"
#include "fuzz/video_snapshot.h"
#include "platform/headless/headless.h"
#include "screen/window.h"
#include "screen/window_text.h"

namespace {

struct Cell {
    uint8_t ch;
    uint8_t attribute;
};

// The visible characters and their colours, as the markup defines them.
std::vector<Cell> visible_cells(const char* text, int16_t fg, int16_t bg) {
    std::vector<Cell> cells;
    int colour = fg;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '|') {
            if (i + 2 >= length) break;
            colour = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
            if (colour == 16) colour = 128;
            i += 2;
            continue;
        }
        cells.push_back({static_cast<uint8_t>(text[i]), static_cast<uint8_t>((colour | bg << 4) & 0xFF)});
    }
    return cells;
}

int16_t centred_column(const TextWindow& w, const char* text) {
    const auto length = static_cast<int16_t>(std::strlen(text));
    int16_t bars = 0;
    for (const char* p = text; *p != '\0'; ++p) bars = static_cast<int16_t>(bars + (*p == '|'));
    return static_cast<int16_t>(static_cast<int16_t>(w.width - (length - 3 * bars)) / 2 + 1);
}

// The byte offset of a cell, wrapping as a 16-bit index into the memory does.
uint16_t offset_of(int column, int row) { return static_cast<uint16_t>(2 * (row * 80 + column - 81)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7) return 0;
    const auto x = static_cast<int16_t>(static_cast<int8_t>(data[0]));
    const auto y = static_cast<int16_t>(static_cast<int8_t>(data[1]));
    const auto width = static_cast<int16_t>(data[2]);
    const auto fg = static_cast<int16_t>(data[3]);
    const auto bg = static_cast<int16_t>(data[4]);
    const auto col = static_cast<int16_t>(static_cast<int8_t>(data[5]));
    const auto row = static_cast<int16_t>(static_cast<int8_t>(data[6]));
    const size_t text_length = strnlen(reinterpret_cast<const char*>(data + 7), size - 7);
    char* text = static_cast<char*>(std::malloc(text_length + 1));
    std::memcpy(text, data + 7, text_length);
    text[text_length] = '\0';

    headless_reset();
    zoqdox_reset();
    TextWindow window;
    window_create(&window, x, y, width, 1, fg, bg);
    video_fill_pattern();
    std::vector<uint8_t> expected = video_snapshot();
    const int16_t first = col == 0 ? centred_column(window, text) : col;
    int16_t column = first;
    for (const Cell& c : visible_cells(text, window.fg, window.bg)) {
        const uint16_t at = offset_of(window.x + column, window.y + row);
        expected[at] = c.ch;
        expected[static_cast<uint16_t>(at + 1)] = c.attribute;
        column = static_cast<int16_t>(column + 1);
    }

    window_write_markup(&window, text, col, row);
    FUZZ_CHECK(video_snapshot() == expected, "the video memory is not the markup's cells over what it held");
    std::free(text);
    return 0;
}
