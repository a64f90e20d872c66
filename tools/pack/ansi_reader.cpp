// A small interpreter: one cursor, one current colour, a canvas that grows
// downwards as rows are drawn in. A character goes to its cell at once; an
// erase is only noted (its cells, its blank, when it came) and all of them
// are settled at the end, latest first, each cell once: a file of erases
// over a tall canvas takes time in proportion to the file and the canvas,
// not to their product.
#include "tools/pack/ansi_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/pack/sauce.h"

namespace {

constexpr int kDefaultWidth = 80;
constexpr size_t kMaxCells = size_t{1} << 22;
constexpr uint8_t kBlankAttribute = 0x07;
constexpr int kMaxParameter = 65535;

// ANSI colour numbers run red-green-blue, the PC's blue-green-red.
constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct AnsiState {
    AnsiState(Canvas& c, ImportNotes& n) : canvas(c), notes(n) {}
    Canvas& canvas;
    ImportNotes& notes;
    int column = 0, row = 0;
    int saved_column = 0, saved_row = 0;
    uint8_t fg = 7, bg = 0;
    bool bold = false, blink = false, reverse = false;
    int skipped = 0;
    std::string first_skipped;
    bool too_large = false;
    // When each cell was last drawn in (the count of erases noted before it).
    std::vector<uint32_t> drawn;
    struct Erase {
        size_t first, end;  // cells, in reading order, end excluded
        uint8_t attribute;
    };
    std::vector<Erase> erases;

    uint8_t attribute() const {
        const uint8_t f = reverse ? static_cast<uint8_t>(bg | (fg & 0x08)) : fg;
        const uint8_t b = reverse ? static_cast<uint8_t>(fg & 0x07) : bg;
        return static_cast<uint8_t>(f | b << 4 | (blink ? 0x80 : 0));
    }
};

void mark_ice(AnsiState& s, const char* source) {
    if (!s.notes.ice) s.notes.ice_source = source;
    s.notes.ice = true;
}

// Makes rows up to row exist; false when the canvas would grow too large.
bool reach_row(AnsiState& s, int row) {
    Canvas& c = s.canvas;
    if (row < c.height) return true;
    if (static_cast<size_t>(row + 1) * static_cast<size_t>(c.width) > kMaxCells) {
        s.too_large = true;
        return false;
    }
    c.cells.resize(static_cast<size_t>(row + 1) * static_cast<size_t>(c.width),
                   PictureCell{0x20, kBlankAttribute, true});
    s.drawn.resize(c.cells.size(), 0);
    c.height = row + 1;
    return true;
}

void put(AnsiState& s, uint8_t ch) {
    if (!reach_row(s, s.row)) return;
    s.canvas.at(s.column, s.row) = {ch, s.attribute(), true};
    s.drawn[static_cast<size_t>(s.row) * static_cast<size_t>(s.canvas.width) +
            static_cast<size_t>(s.column)] = static_cast<uint32_t>(s.erases.size());
    if (++s.column == s.canvas.width) {
        s.column = 0;
        ++s.row;
    }
}

// Blanks in the current colour over the cells from first up to end (in
// reading order, end excluded), within the rows that exist.
void erase(AnsiState& s, size_t first, size_t end) {
    end = std::min(end, s.canvas.cells.size());
    if (first < end) s.erases.push_back({first, end, s.attribute()});
}

// The first cell at or after i not yet settled (next[i] == i when it is not).
size_t unsettled(std::vector<uint32_t>& next, size_t i) {
    size_t root = i;
    while (next[root] != root) root = next[root];
    while (next[i] != root) {
        const size_t up = next[i];
        next[i] = static_cast<uint32_t>(root);
        i = up;
    }
    return root;
}

// The erases, latest first: a cell's latest erase blanks it unless a
// character was drawn in it after; either way the cell is then settled.
void settle_erases(AnsiState& s) {
    if (s.erases.empty()) return;
    std::vector<PictureCell>& cells = s.canvas.cells;
    std::vector<uint32_t> next(cells.size() + 1);
    for (size_t i = 0; i < next.size(); ++i) next[i] = static_cast<uint32_t>(i);
    for (size_t e = s.erases.size(); e-- > 0;) {
        const AnsiState::Erase& erase = s.erases[e];
        for (size_t i = unsettled(next, erase.first); i < erase.end; i = unsettled(next, i + 1)) {
            if (s.drawn[i] <= e) cells[i] = {0x20, erase.attribute, true};
            next[i] = static_cast<uint32_t>(i + 1);
        }
    }
}

void erase_display(AnsiState& s, int mode) {
    const size_t width = static_cast<size_t>(s.canvas.width);
    const size_t cursor = static_cast<size_t>(s.row) * width + static_cast<size_t>(s.column);
    if (mode == 0) erase(s, cursor, s.canvas.cells.size());
    if (mode == 1) erase(s, 0, cursor + 1);
    if (mode == 2) {
        erase(s, 0, s.canvas.cells.size());
        s.column = s.row = 0;
    }
}

void erase_line(AnsiState& s, int mode) {
    if (!reach_row(s, s.row)) return;
    const size_t start = static_cast<size_t>(s.row) * static_cast<size_t>(s.canvas.width);
    const size_t end = start + static_cast<size_t>(s.canvas.width);
    const size_t cursor = start + static_cast<size_t>(s.column);
    if (mode == 0) erase(s, cursor, end);
    if (mode == 1) erase(s, start, cursor + 1);
    if (mode == 2) erase(s, start, end);
}

// An extended colour (38/48 ;5;N or ;2;R;G;B) starting at params[at]; moves at
// past it and returns the PC colour, or -1 when it is not one of the 16.
int extended_colour(const std::vector<int>& params, size_t& at) {
    if (at + 1 < params.size() && params[at + 1] == 5 && at + 2 < params.size()) {
        const int n = params[at + 2];
        at += 2;
        return n < 16 ? kPcColour[n % 8] | (n >= 8 ? 8 : 0) : -1;
    }
    if (at + 1 < params.size() && params[at + 1] == 2) {
        at = std::min(at + 4, params.size() - 1);
        return -1;
    }
    return -1;
}

// Returns false when a parameter is not a colour the screen can show.
bool select_graphic_rendition(AnsiState& s, const std::vector<int>& params) {
    bool shown = true;
    for (size_t at = 0; at < params.size(); ++at) {
        const int p = params[at];
        if (p == 0) {
            s.fg = 7, s.bg = 0, s.bold = s.blink = s.reverse = false;
        } else if (p == 1) {
            s.bold = true, s.fg |= 0x08;
        } else if (p == 22) {
            s.bold = false, s.fg &= 0x07;
        } else if (p == 5 || p == 6) {
            s.blink = true;
            s.notes.blink = true;
        } else if (p == 25) {
            s.blink = false;
        } else if (p == 7 || p == 27) {
            s.reverse = p == 7;
        } else if (p >= 30 && p <= 37) {
            s.fg = static_cast<uint8_t>(kPcColour[p - 30] | (s.bold ? 0x08 : 0));
        } else if (p == 39) {
            s.fg = static_cast<uint8_t>(7 | (s.bold ? 0x08 : 0));
        } else if (p >= 90 && p <= 97) {
            s.fg = static_cast<uint8_t>(kPcColour[p - 90] | 0x08);
        } else if (p >= 40 && p <= 47) {
            s.bg = kPcColour[p - 40];
        } else if (p == 49) {
            s.bg = 0;
        } else if (p >= 100 && p <= 107) {
            s.bg = kPcColour[p - 100];
            s.blink = true;
            mark_ice(s, "it has bright backgrounds");
        } else if (p == 38 || p == 48) {
            const int colour = extended_colour(params, at);
            if (colour < 0) {
                shown = false;
            } else if (p == 38) {
                s.fg = static_cast<uint8_t>(colour);
            } else {
                s.bg = static_cast<uint8_t>(colour & 0x07);
                if (colour >= 8) s.blink = true, mark_ice(s, "it has bright backgrounds");
            }
        }
    }
    return shown;
}

int param(const std::vector<int>& params, size_t i, int fallback) {
    return i < params.size() && params[i] > 0 ? params[i] : fallback;
}

// Acts on a control sequence; false when the reader does not know it.
bool control_sequence(AnsiState& s, char private_mark, const std::vector<int>& params, char final) {
    const int width = s.canvas.width;
    if (final == 'h' || final == 'l') {
        // SyncTERM's switch to bright backgrounds.
        if (private_mark == '?' && final == 'h' &&
            std::find(params.begin(), params.end(), 33) != params.end()) {
            mark_ice(s, "it switches to bright backgrounds with ESC [ ? 33 h");
        }
        return true;
    }
    if (private_mark != 0) return false;
    const int n = param(params, 0, 1);
    switch (final) {
        case 'm': return select_graphic_rendition(s, params.empty() ? std::vector<int>{0} : params);
        case 'A': s.row = std::max(0, s.row - n); return true;
        case 'B': s.row = std::min(kMaxParameter, s.row + n); return true;
        case 'C': s.column = std::min(width - 1, s.column + n); return true;
        case 'D': s.column = std::max(0, s.column - n); return true;
        case 'H':
        case 'f':
            s.row = param(params, 0, 1) - 1;
            s.column = std::min(width, param(params, 1, 1)) - 1;
            return true;
        case 's': s.saved_column = s.column, s.saved_row = s.row; return true;
        case 'u': s.column = s.saved_column, s.row = s.saved_row; return true;
        case 'J': erase_display(s, params.empty() ? 0 : params[0]); return true;
        case 'K': erase_line(s, params.empty() ? 0 : params[0]); return true;
        default: return false;
    }
}

std::string shown_bytes(const std::string& bytes, size_t from, size_t to) {
    std::string text = "ESC";
    for (size_t i = from + 1; i < to && i < from + 24; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        text += ' ';
        text += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "?";
    }
    return text;
}

void note_skipped(AnsiState& s, const std::string& bytes, size_t from, size_t to) {
    if (s.skipped++ == 0) s.first_skipped = shown_bytes(bytes, from, to) + " at byte " + std::to_string(from);
}

// Reads the sequence that starts with ESC at at; returns the index after it.
size_t escape(AnsiState& s, const std::string& bytes, size_t at, size_t end) {
    const size_t start = at++;
    if (at >= end) return at;
    const char kind = bytes[at++];
    if (kind == '7' || kind == '8') {
        if (kind == '7')
            s.saved_column = s.column, s.saved_row = s.row;
        else
            s.column = s.saved_column, s.row = s.saved_row;
        return at;
    }
    if (kind != '[') {
        note_skipped(s, bytes, start, at);
        return at;
    }
    char private_mark = 0;
    std::vector<int> params;
    int value = -1;
    for (; at < end; ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c >= '0' && c <= '9') {
            value = std::min(kMaxParameter, (value < 0 ? 0 : value) * 10 + (c - '0'));
        } else if (c == ';') {
            params.push_back(value < 0 ? 0 : value);
            value = -1;
        } else if (c >= 0x3C && c <= 0x3F) {
            private_mark = static_cast<char>(c);
        } else if (c >= 0x40 && c <= 0x7E) {
            if (value >= 0 || !params.empty()) params.push_back(value < 0 ? 0 : value);
            if (!control_sequence(s, private_mark, params, static_cast<char>(c)))
                note_skipped(s, bytes, start, at + 1);
            return at + 1;
        } else if (c < 0x20 || c > 0x7E) {
            break;  // not a sequence after all: the byte is drawn
        }
    }
    note_skipped(s, bytes, start, at);
    return at;
}

// Rows at the foot that show nothing on the reader's black.
void drop_empty_foot(Canvas& canvas) {
    auto shows_nothing = [](const PictureCell& cell) {
        return (cell.ch == 0x20 || cell.ch == 0x00 || cell.ch == 0xFF) && (cell.attribute & 0x70) == 0;
    };
    while (canvas.height > 0) {
        const auto first = canvas.cells.end() - canvas.width;
        if (!std::all_of(first, canvas.cells.end(), shows_nothing)) break;
        canvas.cells.erase(first, canvas.cells.end());
        --canvas.height;
    }
}

}  // namespace

bool ansi_read(const std::string& bytes, int width, Canvas& canvas, ImportNotes& notes,
               PackDiagnostic& fault) {
    Sauce sauce;
    const size_t end = sauce_read(bytes, sauce);
    if (width == 0 && sauce.data_type == kSauceCharacter) width = sauce_width(sauce);
    if (width == 0) width = kDefaultWidth;
    canvas = Canvas{};
    canvas.width = width;
    AnsiState s(canvas, notes);
    for (size_t at = 0; at < end && !s.too_large;) {
        const auto b = static_cast<uint8_t>(bytes[at]);
        if (b == 0x1A) break;
        if (b == 0x1B) {
            at = escape(s, bytes, at, end);
            continue;
        }
        if (b == '\r') {
            s.column = 0;
        } else if (b == '\n') {
            s.column = 0;
            s.row = std::min(kMaxParameter, s.row + 1);
        } else if (b == '\t') {
            s.column = std::min(width - 1, (s.column / 8 + 1) * 8);
        } else {
            put(s, b);
        }
        ++at;
    }
    if (s.too_large) {
        fault = {0, 0,
                 "the picture reaches row " + std::to_string(s.row + 1) + " at " + std::to_string(width) +
                     " columns, more than the packer holds (" + std::to_string(kMaxCells) + " cells)"};
        return false;
    }
    settle_erases(s);
    drop_empty_foot(canvas);
    if (sauce_ice(sauce)) {
        notes.ice = true;
        notes.ice_source = "its SAUCE record says so";
    }
    const std::string font = sauce_font_warning(sauce);
    if (!font.empty()) notes.warnings.push_back(font);
    if (s.skipped > 0)
        notes.warnings.push_back(
            std::to_string(s.skipped) + (s.skipped == 1 ? " escape sequence" : " escape sequences") +
            " skipped (not known, or colours beyond the screen's 16), the first " + s.first_skipped);
    return true;
}
