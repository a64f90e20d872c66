// The packer. A valid packed screen writes a row from its first cell and
// never past its 80th: the next-row code is the only move, and it goes to the
// start of the following row. So every written cell is written exactly once,
// in screen order, in its own attribute, and the size splits into three
// independent parts, each at its minimum: the attribute codes and the cell
// codes of each row (the row encoder of art/packed_screen.h), and one
// next-row code to reach each row after the first, up to the last row
// written, and none after it. A block never exceeds 80 cells, so one run (up
// to 256) always covers it.
//
// Writing on past a row's 80th cell without a next-row code would decode too
// (the decoder does not wrap), but a valid screen never does it: the next
// next-row code would then go back to a row already written.
#include "tools/pack/packer.h"

#include <string>

#include "art/packed_screen.h"

namespace {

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
        if (row > 0) packed.push_back(kPackedNextRow);
        PackedCell cells[kPictureColumns];
        for (int column = 0; column < lengths[row]; ++column)
            cells[column] = {cell_at(picture, row, column).ch, cell_at(picture, row, column).attribute};
        packed_encode_row(cells, lengths[row], attribute, packed);
    }
    // Unreachable for 80x25 (at most about 12 000 bytes), but the reader's
    // length is 16-bit and a wrapped length would silently cut the picture.
    if (packed.size() > kPackedMaxLength) {
        fault = {0, 0,
                 "the packed screen takes " + std::to_string(packed.size()) + " bytes, more than 65535"};
        packed.clear();
        return false;
    }
    return true;
}
