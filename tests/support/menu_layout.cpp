// The menu layout's runs and blank rows, and the farewell line.
#include "tests/support/menu_layout.h"

namespace {

constexpr uint8_t kLightRed = 0x0C;
constexpr uint8_t kWhite = 0x0F;
constexpr uint8_t kLightBlue = 0x09;
constexpr uint8_t kShadesShown = 0x01;   // blue on black
constexpr uint8_t kShadesHidden = 0x00;  // black on black
constexpr uint8_t kLabelHighlighted = 0x1F;

}  // namespace

std::vector<TextRun> menu_texts() {
    return {
        {12, 27, "D O X   D E P A R T M E N T !", kLightRed},
        {14, 12, "Do you want to read the documentation with our own viewer,", kWhite},
        {15, 13, "or create an ASCII file of the DoX in your current dir?", kWhite},
        {20, 25, "\xC4\xCD ", kLightBlue},
        {20, 28, "Press ESC to exit ZOQ-DoX ", kWhite},
        {20, 54, "\xCD\xC4", kLightBlue},
    };
}

std::vector<TextRun> menu_choice_row(int choice, bool highlighted) {
    const char* const labels[2] = {"  Use our own viewer  ", "   Create ASCII DoX   "};
    const int row = 17 + choice;
    const uint8_t shades = highlighted ? kShadesShown : kShadesHidden;
    return {
        {row, 27, "\xB0\xB1\xB2", shades},
        {row, 30, labels[choice], highlighted ? kLabelHighlighted : kLightRed},
        {row, 52, "\xB2\xB1\xB0", shades},
    };
}

std::vector<TextRun> menu_screen(int choice) {
    std::vector<TextRun> runs = menu_texts();
    for (int i = 0; i < 2; ++i) {
        const std::vector<TextRun> row = menu_choice_row(i, i == choice);
        runs.insert(runs.end(), row.begin(), row.end());
    }
    return runs;
}

std::vector<int> menu_blank_rows() { return {1, 2, 3, 4, 5, 11, 13, 16, 19, 21, 22, 23, 24, 25}; }

std::vector<TextRun> farewell_line(int row) {
    return {
        {row, 1, "Thanks for choosing ", 0x0E},
        {row, 21, "Z", kLightRed},
        {row, 22, "O", kWhite},
        {row, 23, "Q", kLightBlue},
        {row, 24, "/", 0x07},
        {row, 25, "Quelbrand!", 0x0B},
    };
}
