// The menu's layout: the two rows that carry its choices and the three runs
// of cells its highlight paints on each, in painting order (shades, label,
// shades). The menu paints it; the packer checks menu pictures against it, so
// it lives here, where both may look. Rows and columns are 1-based; colours
// are the 16 numbers of the text palette.
#pragma once

#include <cstdint>

// Choice c (0 or 1) is row kMenuFirstChoiceRow + c.
constexpr int16_t kMenuFirstChoiceRow = 17;
constexpr int16_t kMenuChoiceCount = 2;

struct MenuChoiceRun {
    int16_t column;
    int16_t count;
    int16_t selected_fg, selected_bg;
    int16_t unselected_fg, unselected_bg;
};

// Blue 1, black 0, white 15, light red 12. Unselected shades are black on
// black: they vanish.
constexpr MenuChoiceRun kMenuChoiceRuns[] = {
    {27, 3, 1, 0, 0, 0},
    {30, 22, 15, 1, 12, 0},
    {52, 3, 1, 0, 0, 0},
};

// The run that holds the label with its surrounding blanks.
constexpr int kMenuLabelRun = 1;

// The built-in picture's labels and the shades around them, which the
// packer draws into an author's picture that has none.
constexpr const char* kMenuDefaultLabels[kMenuChoiceCount] = {"Use our own viewer", "Create ASCII DoX"};
constexpr uint8_t kMenuShadesBefore[3] = {0xB0, 0xB1, 0xB2};  // light, medium, dark shade
constexpr uint8_t kMenuShadesAfter[3] = {0xB2, 0xB1, 0xB0};
