// Drawing the export's progress box; see export_box.h for its cells.
#include "output/export_box.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/tell.h"
#include "screen/window.h"
#include "screen/window_text.h"

namespace {

// i x 100 / (count - 1) in floating point. One line has no span to divide:
// it is the whole document, so it reads as done.
double export_percentage(int16_t line, int16_t count) {
    if (count == 1) return 100.0;
    return static_cast<double>(line) * 100.0 / static_cast<double>(count - 1);
}

// The completion message, from column 3, ends inside the 46 interior
// columns: zoqdox-identity refuses an export name longer than that leaves
// room for, before the name reaches a payload.
constexpr int16_t kExportDoneColumn = 3;

constexpr const char* kCreating = "Creating ASCII DoX...";
constexpr const char* kWait = "[ Please wait ]";
constexpr const char* kContinue = "[ Press any key to continue ]";

}  // namespace

void export_box_open(TextWindow* box) {
    window_open(box, 1);
    window_write(box, kCreating, 4, 1);
    window_write(box, kWait, 0, 6);
    shows_box(Shows::kExport);
    window_tell(box, Part::kLine, 0, kCreating, 4, 1, 0);
    window_tell(box, Part::kLine, 1, kWait, 0, 6, 0);
    window_put_char(box, '%', 43, 2);
    for (int16_t c = 0; c < kExportBarCells; ++c)
        window_put_char_colored(box, text_fill_char(), static_cast<int16_t>(kExportBarFirst + c), 3, kYellow,
                                kBlue);
}

int16_t export_box_progress(TextWindow* box, int16_t line, int16_t count, int16_t bar_done) {
    const double percentage = export_percentage(line, count);
    char text[4];
    std::snprintf(text, sizeof text, "%3.0f", percentage);
    window_write(box, text, 39, 2);
    window_tell(box, Part::kFigure, 0, text, 39, 2, 0);
    // The number is rounded by the format, the bar truncated toward zero.
    const auto bar_end = static_cast<int16_t>(kExportBarFirst + static_cast<int>(percentage * 40 / 100));
    for (int16_t column = bar_done; column < bar_end; ++column)
        window_put_char_colored(box, ' ', column, 3, kBlue, kBlue);
    return bar_end > bar_done ? bar_end : bar_done;
}

void export_box_done(TextWindow* box) {
    window_write_markup(box, kIdentityExportDone, kExportDoneColumn, 5);
    window_write(box, kContinue, 0, 6);
    char done[kExportBoxWidth + 1];
    tell_markup_text(kIdentityExportDone, done, sizeof done);
    // The result takes the place of the wait.
    window_tell(box, Part::kLine, 1, done, kExportDoneColumn, 5, 0);
    window_tell(box, Part::kContinue, 0, kContinue, 0, 6, 0);
}
