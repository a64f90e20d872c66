// The status bar: its colour-markup text on screen row 2 and the "% Read"
// figure printed over columns 77-79 through the console.
#include <cstdint>
#include <cstdio>

#include "document/document.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/tell.h"
#include "screen/window_text.h"
#include "viewer/viewer.h"

namespace {

// 80 visible columns: the markup codes take none. B3h is the bar, 18h and
// 19h the arrows of code page 437.
constexpr const char* kStatusText =
    " |00Quit |04ESC|00\xB3|00Search |04F1|00\xB3Print |04F2|00\xB3 Scroll"
    "|04 [Mouse \x18 \x19 PgUp-PgDn Home-End]|00 \xB3% Read     ";

constexpr int kStatusRow = 2;

}  // namespace

// Every segment of the bar but the last is a key; the last names the figure.
void viewer_write_status() {
    window_write_markup(status_window(), kStatusText, 1, 1);
    char segment[kScreenColumns + 1];
    int column = 0;
    int n = 0;
    while (tell_bar_segment(kStatusText, 1, n + 1, segment, sizeof segment, &column) == 1) {
        tell_bar_segment(kStatusText, 1, n, segment, sizeof segment, &column);
        tell_text(Part::kKey, n, segment, column, kStatusRow, 0);
        ++n;
    }
    tell_bar_segment(kStatusText, 1, n, segment, sizeof segment, &column);
    tell_text(Part::kPrompt, 0, segment, column, kStatusRow, 0);
}

double viewer_percent_read() {
    // 0 / 0 otherwise; the one line there is stands on screen.
    if (last_line() == 0) return 100.0;
    const auto shown = static_cast<int16_t>(viewer_top_line() + page_rows() - 1);
    const long double percent =
        static_cast<long double>(shown) * 100.0f / static_cast<long double>(last_line());
    return static_cast<double>(percent);
}

void show_percent_read(double percent) {
    // Every pass of the viewer's loop prints the figure; the C library's
    // text of the last figure is kept, since formatting a double costs more
    // than the rest of a one-line step.
    static double formatted = 0.0;
    static char text[16] = "";
    if (text[0] == '\0' || percent != formatted) {
        std::snprintf(text, sizeof text, "%3.0f", percent);
        formatted = percent;
    }
    window_goto(status_window(), 77, 1);
    con_set_attribute(static_cast<uint8_t>(make_attribute(kBlack, kLightGrey)));
    con_write(text);
    tell_text(Part::kFigure, 0, text, 77, kStatusRow, 0);
}
