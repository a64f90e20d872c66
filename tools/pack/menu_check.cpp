// A cell is compared by what it shows: a blank shows only its background, any
// other character its foreground, background and blink. A cell the picture
// leaves untouched is the blank in light grey on black that the menu's clear
// leaves.
#include "tools/pack/menu_check.h"

#include "art/menu_layout.h"
#include "tools/pack/palette.h"

namespace {

constexpr uint8_t kClearAttribute = 0x07;

const char* const kChoiceNames[] = {"first", "second"};

bool is_blank(uint8_t ch) { return ch == 0x20 || ch == 0x00 || ch == 0xFF; }

PictureCell shown_cell(const Picture& picture, int row, int column) {
    const PictureCell& cell = picture.cells[static_cast<size_t>((row - 1) * kPictureColumns + column - 1)];
    return cell.written ? cell : PictureCell{0x20, kClearAttribute, true};
}

bool looks_alike(const PictureCell& cell, uint8_t attribute) {
    if (is_blank(cell.ch)) return (cell.attribute & 0x70) == (attribute & 0x70);
    return cell.attribute == attribute;
}

std::string columns_text(int row, int first, int last) {
    return "row " + std::to_string(row) + ", " +
           (first == last ? "column " + std::to_string(first)
                          : "columns " + std::to_string(first) + "-" + std::to_string(last));
}

void check_label(const Picture& picture, int choice, std::vector<std::string>& faults) {
    const int row = kMenuFirstChoiceRow + choice;
    const MenuChoiceRun& label = kMenuChoiceRuns[kMenuLabelRun];
    for (int column = label.column; column < label.column + label.count; ++column)
        if (!is_blank(shown_cell(picture, row, column).ch)) return;
    faults.push_back(columns_text(row, label.column, label.column + label.count - 1) +
                     ": no visible character where the reader expects the label of its " +
                     kChoiceNames[choice] + " choice; its highlight would sit on blanks");
}

// The stored look of a choice not highlighted at start, run by run, against
// the reader's repaint; consecutive cells of one run stored alike make one
// fault.
void check_unselected_look(const Picture& picture, int choice, std::vector<std::string>& faults) {
    const int row = kMenuFirstChoiceRow + choice;
    for (const MenuChoiceRun& run : kMenuChoiceRuns) {
        const auto want = static_cast<uint8_t>(run.unselected_fg | run.unselected_bg << 4);
        int column = run.column;
        const int end = run.column + run.count;
        while (column < end) {
            const PictureCell cell = shown_cell(picture, row, column);
            if (looks_alike(cell, want)) {
                ++column;
                continue;
            }
            int last = column;
            while (last + 1 < end && !looks_alike(shown_cell(picture, row, last + 1), want) &&
                   shown_cell(picture, row, last + 1).attribute == cell.attribute)
                ++last;
            faults.push_back(
                columns_text(row, column, last) + ": drawn " + palette_colour_name(cell.attribute) +
                ", but the reader redraws its " + kChoiceNames[choice] + " choice, when not highlighted, " +
                palette_colour_name(want) + "; draw it so, or it changes once the highlight has passed");
            column = last + 1;
        }
    }
}

}  // namespace

std::vector<std::string> menu_check(const Picture& picture) {
    std::vector<std::string> faults;
    for (int choice = 0; choice < kMenuChoiceCount; ++choice) {
        check_label(picture, choice, faults);
        // The menu starts on the first choice: every other one shows as stored.
        if (choice != 0) check_unselected_look(picture, choice, faults);
    }
    return faults;
}
