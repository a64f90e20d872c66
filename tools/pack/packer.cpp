// The packer. A valid packed screen writes a row from its first cell and
// never past its 80th: the next-row code is the only move, and it goes to the
// start of the following row. So every written cell is written exactly once,
// in screen order, in its own attribute, and the size splits into three
// independent parts, each at its minimum here:
//  - attribute codes: between two consecutive written cells, one code for
//    each of foreground, background and blink that differs (each code changes
//    exactly one of them, so nothing fewer reaches the next attribute);
//  - next-row codes: one to reach each row after the first, up to the last
//    row written, and none after it;
//  - cell codes: each maximal block of identical cells in a row is written on
//    its own, as single characters or one run, whichever is shorter: a blank
//    block costs min(n, 2), a printable one min(n, 3), and a character below
//    20h 3 bytes, since it exists only as a run (1Ah n c).
// A block never exceeds 80 cells, so one run (up to 256) always covers it.
//
// Writing on past a row's 80th cell without a next-row code would decode too
// (the decoder does not wrap), but a valid screen never does it: the next
// next-row code would then go back to a row already written.
#include "tools/pack/packer.h"

#include <string>

namespace {

constexpr uint8_t kNextRow = 0x18;
constexpr uint8_t kBlankRun = 0x19;
constexpr uint8_t kRun = 0x1A;
constexpr uint8_t kBlinkToggle = 0x1B;

const PictureCell& cell_at(const Picture& picture, int row, int column) {
    return picture.cells[static_cast<size_t>(row * kPictureColumns + column)];
}

// The number of written cells of a row, or -1 when they are not a prefix.
int written_prefix(const Picture& picture, int row, int& gap_column) {
    int length = 0;
    while (length < kPictureColumns && cell_at(picture, row, length).written) ++length;
    for (int column = length; column < kPictureColumns; ++column) {
        if (cell_at(picture, row, column).written) {
            gap_column = column;
            return -1;
        }
    }
    return length;
}

void emit_attribute_change(uint8_t from, uint8_t to, std::vector<uint8_t>& out) {
    const unsigned differs = from ^ to;
    if ((differs & 0x0F) != 0) out.push_back(static_cast<uint8_t>(to & 0x0F));
    if ((differs & 0x70) != 0) out.push_back(static_cast<uint8_t>(0x10 | ((to >> 4) & 0x07)));
    if ((differs & 0x80) != 0) out.push_back(kBlinkToggle);
}

// n (1..80) cells of ch in the current attribute.
void emit_block(uint8_t ch, int n, std::vector<uint8_t>& out) {
    const auto operand = static_cast<uint8_t>(n - 1);
    // A character below 20h can only be written as a run; any other pays for
    // a run from four cells on, blanks from three.
    if (ch == 0x20 && n > 2) {
        out.insert(out.end(), {kBlankRun, operand});
    } else if (ch < 0x20 || (ch != 0x20 && n > 3)) {
        out.insert(out.end(), {kRun, operand, ch});
    } else {
        out.insert(out.end(), static_cast<size_t>(n), ch);
    }
}

void emit_row(const Picture& picture, int row, int length, uint8_t& attribute, std::vector<uint8_t>& out) {
    int column = 0;
    while (column < length) {
        const PictureCell& first = cell_at(picture, row, column);
        int end = column + 1;
        while (end < length && cell_at(picture, row, end).ch == first.ch &&
               cell_at(picture, row, end).attribute == first.attribute)
            ++end;
        emit_attribute_change(attribute, first.attribute, out);
        attribute = first.attribute;
        emit_block(first.ch, end - column, out);
        column = end;
    }
}

}  // namespace

bool pack_picture(const Picture& picture, std::vector<uint8_t>& packed, PackDiagnostic& fault) {
    packed.clear();
    int lengths[kPictureRows];
    int last_row = -1;
    for (int row = 0; row < kPictureRows; ++row) {
        int gap_column = 0;
        lengths[row] = written_prefix(picture, row, gap_column);
        if (lengths[row] < 0) {
            fault = {0, 0,
                     "row " + std::to_string(row + 1) + ", column " + std::to_string(gap_column + 1) +
                         ": a written cell after an untouched one"};
            return false;
        }
        if (lengths[row] > 0) last_row = row;
    }
    uint8_t attribute = 0;
    for (int row = 0; row <= last_row; ++row) {
        if (row > 0) packed.push_back(kNextRow);
        emit_row(picture, row, lengths[row], attribute, packed);
    }
    // Unreachable for 80x25 (at most about 12 000 bytes), but the reader's
    // length is 16-bit and a wrapped length would silently cut the picture.
    if (packed.size() > kMaxPackedLength) {
        fault = {0, 0,
                 "the packed screen takes " + std::to_string(packed.size()) + " bytes, more than 65535"};
        packed.clear();
        return false;
    }
    return true;
}
