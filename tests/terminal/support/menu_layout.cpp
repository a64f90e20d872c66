#include "tests/terminal/support/menu_layout.h"

namespace {

const DosColours kLightRed{12, 0, false};
const DosColours kWhite{15, 0, false};
const DosColours kLightBlue{9, 0, false};
const DosColours kShadesShown{1, 0, false};
const DosColours kShadesHidden{0, 0, false};
const DosColours kLabelSelected{15, 1, false};

}  // namespace

std::vector<ScreenRun> menu_texts() {
    return {
        {12, 27, "D O X   D E P A R T M E N T !", kLightRed},
        {14, 12, "Do you want to read the documentation with our own viewer,", kWhite},
        {15, 13, "or create an ASCII file of the DoX in your current dir?", kWhite},
        {20, 25, "\xC4\xCD ", kLightBlue},
        {20, 28, "Press ESC to exit ZOQ-DoX ", kWhite},
        {20, 54, "\xCD\xC4", kLightBlue},
    };
}

std::vector<ScreenRun> menu_choice_rows(int choice) {
    const char* labels[2] = {"  Use our own viewer  ", "   Create ASCII DoX   "};
    std::vector<ScreenRun> runs;
    for (int i = 0; i < 2; ++i) {
        const bool selected = i == choice;
        const int row = 17 + i;
        runs.push_back({row, 27, "\xB0\xB1\xB2", selected ? kShadesShown : kShadesHidden});
        runs.push_back({row, 30, labels[i], selected ? kLabelSelected : kLightRed});
        runs.push_back({row, 52, "\xB2\xB1\xB0", selected ? kShadesShown : kShadesHidden});
    }
    return runs;
}

std::vector<ScreenRun> menu_screen(int choice) {
    std::vector<ScreenRun> runs = menu_texts();
    const std::vector<ScreenRun> choices = menu_choice_rows(choice);
    runs.insert(runs.end(), choices.begin(), choices.end());
    return runs;
}

std::vector<int> menu_blank_rows() { return {1, 2, 3, 4, 5, 11, 13, 16, 19, 21, 22, 23, 24, 25}; }
