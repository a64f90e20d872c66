// The visible rows of the final screen.
#include "platform/final_rows.h"

#include "codepage/text_screen.h"

namespace {

bool visible(uint8_t ch) { return ch != 0x00 && ch != 0x20 && ch != 0xFF; }

}  // namespace

int final_rows_length(const uint8_t* page, int row) {
    const uint8_t* cells = page + (row - 1) * kScreenColumns * 2;
    int length = 0;
    for (int c = 0; c < kScreenColumns; ++c)
        if (visible(cells[2 * c])) length = c + 1;
    return length;
}

int final_rows_last(const uint8_t* page) {
    for (int r = kScreenRows; r >= 1; --r)
        if (final_rows_length(page, r) > 0) return r;
    return 0;
}
