// The two status bars' runs.
#include "tests/support/status_bars.h"

namespace {

constexpr uint8_t kText = 0x70;        // black on light grey
constexpr uint8_t kRed = 0x74;         // red on light grey
constexpr uint8_t kTopEdge = 0x7F;     // white on light grey
constexpr uint8_t kBottomEdge = 0x78;  // dark grey on light grey

}  // namespace

std::vector<TextRun> viewer_status_bar(const std::string& figure) {
    return {
        {1, 1, std::string(80, '\xDF'), kTopEdge},
        {2, 1, " Quit ", kText},
        {2, 7, "ESC", kRed},
        {2, 10, "\xB3Search ", kText},
        {2, 18, "F1", kRed},
        {2, 20, "\xB3Print ", kText},
        {2, 27, "F2", kRed},
        {2, 29, "\xB3 Scroll", kText},
        {2, 37, " [Mouse \x18 \x19 PgUp-PgDn Home-End]", kRed},
        {2, 68, " \xB3% Read ", kText},
        {2, 77, figure, kText},
        {2, 80, " ", kText},
        {3, 1, std::string(80, '\xDC'), kBottomEdge},
    };
}

std::vector<TextRun> search_status_bar() {
    return {
        {2, 1, " ", kText},
        {2, 2, "[ SEARCH MODE ]", kRed},
        {2, 17, "           \xB3 Find Again ", kText},
        {2, 41, "Space bar", kRed},
        {2, 50, " \xB3              End Search ", kText},
        {2, 77, "ESC ", kRed},
    };
}
