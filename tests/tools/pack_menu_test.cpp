// The menu check: the stored menu passes; the same picture with its labels a
// row off, or with its second choice stored highlighted, is reported at the
// rows and columns at fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/stored_menu.h"
#include "tools/pack/menu_check.h"

namespace {

// The picture moved rows down (or up, when negative); rows moved in are
// untouched.
Picture shifted(const Picture& picture, int rows) {
    Picture moved;
    for (int row = 0; row < 25; ++row) {
        const int from = row - rows;
        if (from < 0 || from >= 25) continue;
        for (int column = 0; column < 80; ++column)
            moved.cells[static_cast<size_t>(row * 80 + column)] =
                picture.cells[static_cast<size_t>(from * 80 + column)];
    }
    return moved;
}

}  // namespace

TEST(MenuCheck, FindsTheLabelsARowOffAndASecondChoiceNotDrawnAsTheReaderRedrawsIt) {
    Picture highlighted = stored_menu();
    // Row 18 as the highlight paints it: blue shades, white on blue label.
    for (int column = 27; column <= 54; ++column)
        highlighted.cells[static_cast<size_t>(17 * 80 + column - 1)].attribute =
            column >= 30 && column <= 51 ? 0x1F : 0x01;
    const std::string no_label =
        ": no visible character where the reader expects the label of its %s choice; its highlight would sit "
        "on blanks";
    auto label_fault = [&](int row, const char* choice) {
        std::string text = no_label;
        text.replace(text.find("%s"), 2, choice);
        return "row " + std::to_string(row) + ", columns 30-51" + text;
    };
    const std::string redraw = ", but the reader redraws its second choice, when not highlighted, ";
    const struct {
        const char* name;
        Picture picture;
        std::vector<std::string> faults;
    } cases[] = {
        {"the stored menu", stored_menu(), {}},
        {"one row down", shifted(stored_menu(), 1), {label_fault(17, "first")}},
        {"one row up", shifted(stored_menu(), -1), {label_fault(18, "second")}},
        {"the second choice stored highlighted",
         highlighted,
         {"row 18, columns 27-29: drawn blue on black" + redraw +
              "black on black; draw it so, or it changes once the "
              "highlight has passed",
          "row 18, columns 30-51: drawn white on blue" + redraw +
              "light red on black; draw it so, or it changes once "
              "the highlight has passed",
          "row 18, columns 52-54: drawn blue on black" + redraw +
              "black on black; draw it so, or it changes once the "
              "highlight has passed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menu_check(c.picture), c.faults);
    }
}
