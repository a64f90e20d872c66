// What a screen means, told from the texts it is drawn with.
#include "screen/tell.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "screen/cells.h"
#include "screen/window.h"
#include "screen/window_text.h"

namespace {

constexpr char kBar = '\xB3';

// Blanks and the NUL character: a cell never written holds 0.
bool blank(char c) { return c == ' ' || c == '\0'; }

}  // namespace

void tell_text(Part part, int index, const char* text, int column, int row, int current) {
    std::string s(text);
    size_t first = 0;
    while (first < s.size() && blank(s[first])) ++first;
    size_t end = s.size();
    while (end > first && blank(s[end - 1])) --end;
    shows_part(part, index, s.substr(first, end - first).c_str(), column + static_cast<int>(first), row,
               current);
}

void window_tell(const TextWindow* w, Part part, int index, const char* text, int16_t col, int16_t row,
                 int current) {
    if (col == 0) col = centered_column(w, text);
    tell_text(part, index, text, w->x + col, w->y + row, current);
}

void tell_markup_text(const char* markup, char* out, size_t size) {
    size_t n = 0;
    for (const char* p = markup; *p != '\0'; ++p) {
        if (*p == '|') {
            // A short code ends the text, as it ends its drawing.
            if (p[1] == '\0' || p[2] == '\0') break;
            p += 2;
            continue;
        }
        if (n + 1 < size) out[n++] = *p;
    }
    out[n] = '\0';
}

int tell_bar_segment(const char* markup, int column, int n, char* out, size_t size, int* segment_column) {
    char plain[256];
    tell_markup_text(markup, plain, sizeof plain);
    const char* start = plain;
    for (int i = 0; i < n; ++i) {
        start = std::strchr(start, kBar);
        if (start == nullptr) return 0;
        ++start;
    }
    const char* end = std::strchr(start, kBar);
    const size_t length = end == nullptr ? std::strlen(start) : static_cast<size_t>(end - start);
    size_t first = 0;
    while (first < length && blank(start[first])) ++first;
    size_t last = length;
    while (last > first && blank(start[last - 1])) --last;
    const size_t kept = last - first < size - 1 ? last - first : size - 1;
    std::memcpy(out, start + first, kept);
    out[kept] = '\0';
    *segment_column = column + static_cast<int>(start - plain + first);
    return 1;
}

void tell_rows(int top, int bottom) {
    for (int row = top; row <= bottom; ++row) {
        char text[kScreenColumns + 1];
        for (int c = 1; c <= kScreenColumns; ++c) {
            const uint8_t ch = cell_char(cell_index(static_cast<int16_t>(c), static_cast<int16_t>(row)));
            text[c - 1] = ch == 0 ? ' ' : static_cast<char>(ch);
        }
        text[kScreenColumns] = '\0';
        if (!std::all_of(text, text + kScreenColumns, blank))
            tell_text(Part::kLine, row - top, text, 1, row, 0);
    }
}
