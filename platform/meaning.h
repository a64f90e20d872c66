// What the screen means, as the system last said it (shows_… in
// platform.h), for the backends whose faces present it: a stack of the
// screen and the boxes over it, each with its parts. No part of the system
// includes this header.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct ShownPart {
    Part part;
    int index;
    std::string text;  // code page bytes
    int column;
    int row;
    int current;
};

struct ShownLayer {
    Shows what;
    std::vector<ShownPart> parts;  // in the order first set
};

// The screen first, then each box over it; empty before the first screen.
const std::vector<ShownLayer>& meaning_layers();
// Counts every change, so that a face redoes its work only after one.
unsigned meaning_changes();
// Nothing shown, as at the start.
void meaning_reset();
