// The search mode: from the page on the screen towards the end, page by page,
// the last full page always searched last. Pages without a match cost no
// screen output; a page with matches is drawn with them highlighted and
// waits for Space (go on) or Esc (stay there). After the last page the end
// report; the view is then where the search began.
#include "search/mode.h"

#include <cstring>
#include <string>

#include "codepage/codepage.h"
#include "document/document.h"
#include "input/keys.h"
#include "screen/cells.h"
#include "screen/tell.h"
#include "screen/text.h"
#include "screen/window.h"
#include "screen/window_text.h"
#include "search/dialog.h"

namespace {

constexpr int kLineBufferSize = 82;

// Fills screen row 2: "[ SEARCH MODE ]", "Space bar" and "ESC " in red.
constexpr const char* kSearchStatus =
    " |04[ SEARCH MODE ]|00           \xB3 Find Again |04Space bar|00 \xB3"
    "              End Search |04ESC ";

char line_buffer[kLineBufferSize];

// Line i in the buffer, folded to capitals when case is ignored. A line
// longer than the buffer holds is cut: document lines are at most 80.
const char* buffer_line(int16_t i) {
    std::strncpy(line_buffer, line_text(i), kLineBufferSize - 1);
    line_buffer[kLineBufferSize - 1] = '\0';
    if (case_sensitive() == 0) {
        for (char* c = line_buffer; *c != '\0'; ++c)
            *c = static_cast<char>(codepage_capital(static_cast<uint8_t>(*c)));
    }
    return line_buffer;
}

// The bar's first segment names the mode; the others are its keys.
void tell_search_status(const TextWindow* status) {
    char segment[kScreenColumns + 1];
    int column = 0;
    const int row = status->y + 1;
    tell_bar_segment(kSearchStatus, status->x + 1, 0, segment, sizeof segment, &column);
    tell_text(Part::kPrompt, 0, segment, column, row, 0);
    for (int n = 1; tell_bar_segment(kSearchStatus, status->x + 1, n, segment, sizeof segment, &column) == 1;
         ++n)
        tell_text(Part::kKey, n - 1, segment, column, row, 0);
}

int16_t page_end(int16_t first) { return static_cast<int16_t>(first + page_rows() - 1); }

// Draws the page without padding over a cleared content area, highlights it
// and returns the key that ends its showing: Space or Esc.
KeyCode show_matches(TextWindow* content, int16_t page) {
    window_clear(content);
    for (int16_t r = 1; r <= page_rows(); ++r) {
        const char* text = line_text(static_cast<int16_t>(page + r - 1));
        window_write(content, text, 1, r);
        window_tell(content, Part::kLine, r - 1, text, 1, r, 0);
    }
    shows_drop(Part::kLine, page_rows());
    highlight_matches(content, page);
    return read_key_in_sets(" \x1b", "", 0);
}

// The next page start: a whole page on, or the last full page. It steps by
// page_rows, while PgDn's last page is last_line - 21: the two differ below
// 22 lines, and both are meant as they are.
int16_t next_page(int16_t page) {
    const int rows = page_rows();
    if (page + 2 * rows - 1 < last_line()) return static_cast<int16_t>(page + rows);
    return static_cast<int16_t>(last_line() - rows + 1);
}

}  // namespace

int16_t page_has_match(int16_t first) {
    const char* pattern = search_pattern();
    if (pattern[0] == '\0') return 0;
    for (int i = first; i <= page_end(first); ++i)
        if (std::strstr(buffer_line(static_cast<int16_t>(i)), pattern) != nullptr) return 1;
    return 0;
}

void highlight_matches(TextWindow* content, int16_t first) {
    const char* pattern = search_pattern();
    const auto length = static_cast<int16_t>(std::strlen(pattern));
    if (length == 0) return;
    int told = 0;
    for (int i = first; i <= page_end(first); ++i) {
        const char* line = buffer_line(static_cast<int16_t>(i));
        const auto row = static_cast<int16_t>(i - first + 1);
        for (const char* hit = std::strstr(line, pattern); hit != nullptr;
             hit = std::strstr(hit + length, pattern)) {
            const auto column = static_cast<int16_t>(hit - line + 1);
            window_recolor_background(content, column, row, kRed, length);
            // As the line reads, not as it was folded for the comparison.
            const std::string found(line_text(static_cast<int16_t>(i)) + (hit - line),
                                    static_cast<size_t>(length));
            shows_part(Part::kMatch, told++, found.c_str(), content->x + column, content->y + row, 0);
        }
    }
    shows_drop(Part::kMatch, told);
}

int16_t search_mode(TextWindow* content, TextWindow* status, int16_t top_line) {
    if (search_dialog() == 0) return top_line;
    int16_t page = top_line;
    int16_t last_page_mark = 0;
    window_write_markup(status, kSearchStatus, 1, 1);
    shows_box(Shows::kSearch);
    tell_search_status(status);
    for (;;) {
        if (page_has_match(page) == 1 && show_matches(content, page) == kKeyEsc) {
            shows_close();
            return page;
        }
        if (last_page_mark != 0) {
            message_box("  End of Search!  ", 0, 12, kBlack, kLightGrey, 1500);
            shows_close();
            return top_line;
        }
        page = next_page(page);
        if (page_end(page) >= last_line()) last_page_mark = 1;
    }
}
