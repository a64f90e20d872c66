// A run of cells on one row of the screen: its text and the one attribute of
// all its cells, as the unit, scenario and end-to-end tests all expect them.
#pragma once

#include <cstdint>
#include <string>

struct TextRun {
    int row;            // 1-based
    int column;         // 1-based, the run's first cell
    std::string text;   // code page 437 bytes
    uint8_t attribute;  // background digit first: 1E is yellow on blue
};
