// A picture of any size as a text-art file holds it, before the 80x25 window
// the reader shows is taken from it: width x height cells, row after row,
// each with the same meaning as a cell of a Picture.
#pragma once

#include <string>
#include <vector>

#include "tools/pack/picture.h"

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<PictureCell> cells;  // cell (column c, row r), 0-based, is cells[r * width + c]

    PictureCell& at(int column, int row) { return cells[static_cast<size_t>(row * width + column)]; }
    const PictureCell& at(int column, int row) const {
        return cells[static_cast<size_t>(row * width + column)];
    }
};

// What a reader learnt beside the cells: warnings for the author, and whether
// the picture means attribute bit 7 as a bright background (iCE colours)
// rather than as blink.
struct ImportNotes {
    std::vector<std::string> warnings;
    bool ice = false;
    std::string ice_source;  // why, for the warning: "its SAUCE record says so"
    bool blink = false;      // the picture asks for blink (ANSI's ESC [ 5 m)
};
