// Checks a picture meant as the menu against the menu's layout
// (art/menu_layout.h): the reader paints its highlight over fixed cells and
// repaints only those, so a picture that puts its labels elsewhere, or draws
// the choice not highlighted at start in other colours than the reader's
// repaint, shows a highlight on the wrong cells or a choice that changes
// look once the highlight has passed over it.
#pragma once

#include <string>
#include <vector>

#include "tools/pack/picture.h"

// One message for each fault, "row R, columns A-B: ...", in row and column
// order; none when the picture fits the layout.
std::vector<std::string> menu_check(const Picture& picture);
