// top_line and the moves over it. A page is drawn whole through
// window_write_padded; a one-line step moves the 21 other content rows with
// the console's rectangle move (which copies overlapping rows in the safe
// order) and writes the one new line.
#include <cstdint>

#include "document/document.h"
#include "platform/platform.h"
#include "screen/tell.h"
#include "screen/window_text.h"
#include "viewer/viewer.h"

namespace {

constexpr int16_t kBlank = ' ';
constexpr int16_t kLineWidth = kScreenColumns;
// The content area on the screen: the rows of content_window's interior.
constexpr int kFirstContentRow = 4;
constexpr int kLastContentRow = kScreenRows;

int16_t top_line = 0;

void write_line(int16_t line, int16_t content_row) {
    window_write_padded(content_window(), line_text(line), 1, content_row, kLineWidth, kBlank);
}

}  // namespace

int16_t viewer_top_line() { return top_line; }

void viewer_set_top_line(int16_t line) { top_line = line; }

void viewer_module_reset() { top_line = 0; }

int viewer_can_go_back() { return top_line > 0 ? 1 : 0; }

int viewer_can_go_on() { return top_line + page_rows() - 1 < last_line() ? 1 : 0; }

void viewer_tell_page() {
    for (int16_t i = 0; i < page_rows(); ++i)
        tell_text(Part::kLine, i, line_text(static_cast<int16_t>(top_line + i)), 1, kFirstContentRow + i, 0);
    shows_drop(Part::kLine, page_rows());
}

void draw_page(int16_t first) {
    for (int16_t i = 0; i < page_rows(); ++i)
        write_line(static_cast<int16_t>(first + i), static_cast<int16_t>(i + 1));
}

void line_down() {
    ++top_line;
    con_move_rect(1, kFirstContentRow + 1, kScreenColumns, kLastContentRow, 1, kFirstContentRow);
    write_line(static_cast<int16_t>(top_line + page_rows() - 1), page_rows());
}

void line_up() {
    --top_line;
    con_move_rect(1, kFirstContentRow, kScreenColumns, kLastContentRow - 1, 1, kFirstContentRow + 1);
    write_line(top_line, 1);
}

void page_down() {
    // Summed in int: near line 32767 a 16-bit sum would wrap negative, pass
    // the test and page past the end of the document.
    if (top_line + 2 * page_rows() - 1 < last_line()) {
        top_line = static_cast<int16_t>(top_line + page_rows());
    } else {
        // The last page starts at last_line - 21 whatever page_rows is; End
        // and the search use page_rows. They differ below 22 lines, and that
        // is how PgDn behaves, not a slip.
        top_line = static_cast<int16_t>(last_line() - 21);
    }
    draw_page(top_line);
}

void page_up() {
    top_line = top_line > page_rows() ? static_cast<int16_t>(top_line - page_rows()) : int16_t{0};
    draw_page(top_line);
}

void viewer_home() {
    top_line = 0;
    draw_page(top_line);
}

void viewer_end() {
    top_line = static_cast<int16_t>(last_line() - page_rows() + 1);
    draw_page(top_line);
}
