#include "tools/pack/menu_labels.h"

#include "art/menu_layout.h"
#include "codepage/codepage.h"
#include "codepage/utf8.h"

namespace {

constexpr uint8_t kClearAttribute = 0x07;

PictureCell& cell_at(Picture& picture, int row, int column) {
    return picture.cells[static_cast<size_t>((row - 1) * kPictureColumns + column - 1)];
}

uint8_t attribute_of(int fg, int bg) { return static_cast<uint8_t>(fg | bg << 4); }

// text (UTF-8) in the picture's code page; 0 when a character has no place there.
int to_code_page(const std::string& text, std::string& out, std::string& why) {
    out.clear();
    for (size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const int length = utf8_decode(text.data() + at, text.size() - at, &code);
        const int byte = length > 0 ? codepage_from_unicode(code) : -1;
        if (byte < 0x20 || byte == 0x7F) {
            why = "the label \"" + text + "\" holds a character code page " +
                  std::to_string(codepage_number()) + " does not have";
            return 0;
        }
        out += static_cast<char>(byte);
        at += static_cast<size_t>(length);
    }
    return 1;
}

}  // namespace

int menu_labels_parse(const std::string& given, std::vector<std::string>& labels, std::string& why) {
    labels.clear();
    if (given.empty()) {
        for (const char* label : kMenuDefaultLabels) labels.emplace_back(label);
        return 1;
    }
    const size_t bar = given.find('|');
    if (bar == std::string::npos || given.find('|', bar + 1) != std::string::npos) {
        why = "the labels are given as FIRST|SECOND, two labels, not \"" + given + "\"";
        return 0;
    }
    const size_t room = static_cast<size_t>(kMenuChoiceRuns[kMenuLabelRun].count);
    for (const std::string& text : {given.substr(0, bar), given.substr(bar + 1)}) {
        std::string label;
        if (!to_code_page(text, label, why)) return 0;
        if (label.empty() || label.find_first_not_of(' ') == std::string::npos || label.size() > room) {
            why = "the label \"" + text + "\" must show 1 to " + std::to_string(room) + " characters";
            return 0;
        }
        labels.push_back(label);
    }
    return 1;
}

void menu_labels_draw(Picture& picture, const std::vector<std::string>& labels) {
    for (int choice = 0; choice < kMenuChoiceCount; ++choice) {
        const int row = kMenuFirstChoiceRow + choice;
        // A row's written cells are a prefix: those before the choice show the clear screen.
        for (int column = 1; column < kMenuChoiceRuns[0].column; ++column) {
            PictureCell& cell = cell_at(picture, row, column);
            if (!cell.written) cell = PictureCell{0x20, kClearAttribute, true};
        }
        const MenuChoiceRun& label_run = kMenuChoiceRuns[kMenuLabelRun];
        const std::string& label = labels[static_cast<size_t>(choice)];
        const size_t before = (static_cast<size_t>(label_run.count) - label.size()) / 2;
        std::string label_cells(static_cast<size_t>(label_run.count), ' ');
        label_cells.replace(before, label.size(), label);
        const std::string shades_before(reinterpret_cast<const char*>(kMenuShadesBefore), 3);
        const std::string shades_after(reinterpret_cast<const char*>(kMenuShadesAfter), 3);
        const std::string runs[] = {shades_before, label_cells, shades_after};
        for (int r = 0; r < 3; ++r) {
            const MenuChoiceRun& run = kMenuChoiceRuns[r];
            for (int i = 0; i < run.count; ++i) {
                cell_at(picture, row, run.column + i) =
                    PictureCell{static_cast<uint8_t>(runs[r][static_cast<size_t>(i)]),
                                attribute_of(run.unselected_fg, run.unselected_bg), true};
            }
        }
    }
}

std::vector<uint8_t> menu_preview_bin(const Picture& picture, int choice) {
    std::vector<uint8_t> bin;
    for (const PictureCell& cell : picture.cells) {
        bin.push_back(cell.written ? cell.ch : 0x20);
        bin.push_back(cell.written ? cell.attribute : kClearAttribute);
    }
    for (int c = 0; c < kMenuChoiceCount; ++c) {
        const int row = kMenuFirstChoiceRow + c;
        for (const MenuChoiceRun& run : kMenuChoiceRuns) {
            const uint8_t attribute = c == choice ? attribute_of(run.selected_fg, run.selected_bg)
                                                  : attribute_of(run.unselected_fg, run.unselected_bg);
            for (int i = 0; i < run.count; ++i)
                bin[static_cast<size_t>(((row - 1) * kPictureColumns + run.column + i - 1) * 2 + 1)] =
                    attribute;
        }
    }
    return bin;
}
