// A screen picture as the packer sees it: 25 rows of 80 cells, each holding a
// code page 437 character, an attribute and whether the picture writes it at
// all. A cell the picture does not write keeps whatever the screen held.
//
// The packed format reaches a cell only by writing every cell before it in
// its row, so in each row the written cells must be a prefix (columns 1..k,
// k from 0 to 80). Readers of picture sources enforce that; the packer checks
// it again.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "codepage/text_screen.h"

// A picture fills the screen.
constexpr int kPictureColumns = kScreenColumns;
constexpr int kPictureRows = kScreenRows;
constexpr int kPictureCells = kScreenCells;

struct PictureCell {
    uint8_t ch = 0x20;
    uint8_t attribute = 0;
    bool written = false;
};

// Row after row, as on the screen: cell (column c, row r), both 0-based, is
// cells[r * 80 + c].
struct Picture {
    std::array<PictureCell, kPictureCells> cells{};
};

// Where a picture source is at fault. Line and column are 1-based, the column
// counted in characters; line 0 means the file as a whole.
struct PackDiagnostic {
    int line = 0;
    int column = 0;
    std::string message;
};
