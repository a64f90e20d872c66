// The source is read line by line in three phases: the palette up to
// "glyphs", then 25 glyph rows, then "colours" and 25 colour rows. The layers
// are taken verbatim, so a glyph row may begin with '#' or be empty.
#include "tools/pack/source_reader.h"

#include <cstdio>
#include <vector>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "tools/pack/palette.h"

namespace {

struct Line {
    int number;
    std::string text;
};

std::vector<Line> split_lines(const std::string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back({static_cast<int>(lines.size()) + 1, line});
        start = end + 1;
    }
    return lines;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A line as a message quotes it: trimmed, cut after about 30 bytes, and
// only what a terminal shows as text: a control code or a byte that is not
// UTF-8 is written as \xNN, so that a binary file cannot play escapes.
std::string quoted(const std::string& text) {
    const std::string line = trimmed(text);
    std::string shown;
    size_t at = 0;
    while (at < line.size() && at < 30) {
        char32_t cp = 0;
        const int used = utf8_decode(line.data() + at, line.size() - at, &cp);
        if (used > 0 && cp >= 0x20 && (cp < 0x7F || cp > 0x9F)) {
            shown.append(line, at, static_cast<size_t>(used));
            at += static_cast<size_t>(used);
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(line[at++]));
        shown += hex;
    }
    if (at < line.size()) shown += "...";
    return "\"" + shown + "\"";
}

bool is_filler(const std::string& text) {
    const std::string t = trimmed(text);
    return t.empty() || t[0] == '#';
}

std::string code_point_name(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// Decodes a layer row into code points; false at bad UTF-8 or past 80 cells.
bool row_code_points(const Line& line, std::vector<char32_t>& out, PackDiagnostic& fault) {
    out.clear();
    size_t at = 0;
    while (at < line.text.size()) {
        const int column = static_cast<int>(out.size()) + 1;
        char32_t cp = 0;
        const int used = utf8_decode(line.text.data() + at, line.text.size() - at, &cp);
        if (used < 0) {
            fault = {line.number, column, "byte sequence is not UTF-8"};
            return false;
        }
        if (column > kPictureColumns) {
            // Counted to the row's end, a byte that is not UTF-8 as one cell.
            int cells = kPictureColumns;
            for (size_t rest = at; rest < line.text.size(); ++cells) {
                const int length = utf8_decode(line.text.data() + rest, line.text.size() - rest, &cp);
                rest += static_cast<size_t>(length > 0 ? length : 1);
            }
            fault = {line.number, column, "the row has " + std::to_string(cells) + " cells, 80 at most"};
            return false;
        }
        out.push_back(cp);
        at += static_cast<size_t>(used);
    }
    return true;
}

// One glyph row into the characters of picture row row.
bool read_glyph_row(const Line& line, int row, Picture& picture, PackDiagnostic& fault) {
    std::vector<char32_t> glyphs;
    if (!row_code_points(line, glyphs, fault)) return false;
    for (size_t c = 0; c < glyphs.size(); ++c) {
        const char32_t cp = glyphs[c];
        const int column = static_cast<int>(c) + 1;
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) {
            fault = {line.number, column,
                     "control character " + code_point_name(cp) + " (draw its glyph instead)"};
            return false;
        }
        const int byte = codepage_from_unicode(cp);
        if (byte < 0) {
            fault = {line.number, column,
                     "character " + code_point_name(cp) + " is not in code page " +
                         std::to_string(codepage_number())};
            return false;
        }
        picture.cells[static_cast<size_t>(row * kPictureColumns) + c].ch = static_cast<uint8_t>(byte);
    }
    return true;
}

std::string key_name(char32_t key) {
    if (key > 0x20 && key < 0x7F) return std::string("'") + static_cast<char>(key) + "'";
    return code_point_name(key);
}

// One colour row into the attributes and written marks of picture row row.
bool read_colour_row(const Line& line, int row, const Palette& palette, Picture& picture,
                     PackDiagnostic& fault) {
    std::vector<char32_t> keys;
    if (!row_code_points(line, keys, fault)) return false;
    bool gap = false;
    for (size_t c = 0; c < keys.size(); ++c) {
        const int column = static_cast<int>(c) + 1;
        PictureCell& cell = picture.cells[static_cast<size_t>(row * kPictureColumns) + c];
        if (keys[c] == '.') {
            gap = true;
            continue;
        }
        if (!palette_key_allowed(keys[c]) || palette.attribute[keys[c]] < 0) {
            fault = {line.number, column, "colour key " + key_name(keys[c]) + " is not in the palette"};
            return false;
        }
        if (gap) {
            fault = {line.number, column,
                     "written cell after an untouched one: a row is written from column 1 without a gap"};
            return false;
        }
        cell.attribute = static_cast<uint8_t>(palette.attribute[keys[c]]);
        cell.written = true;
    }
    return true;
}

}  // namespace

namespace {

int end_line(const std::vector<Line>& lines) { return lines.empty() ? 1 : lines.back().number; }

// Skips comments and blank lines; true when a significant line is at at.
bool next_significant(const std::vector<Line>& lines, size_t& at) {
    while (at < lines.size() && is_filler(lines[at].text)) ++at;
    return at < lines.size();
}

// Reads up to and including the "glyphs" line.
bool read_palette(const std::vector<Line>& lines, size_t& at, Palette& palette, PackDiagnostic& fault) {
    bool in_palette = false;
    while (next_significant(lines, at)) {
        const Line& line = lines[at++];
        const std::string word = trimmed(line.text);
        if (word == "glyphs") return true;
        if (word == "palette" && !in_palette) {
            in_palette = true;
        } else if (!in_palette) {
            fault = {line.number, 1, "expected \"palette\" or \"glyphs\", found " + quoted(line.text)};
            return false;
        } else if (!palette_read_entry(line.text, line.number, palette, fault)) {
            return false;
        }
    }
    fault = {end_line(lines), 1, "no \"glyphs\" line: the source ends before its glyph layer"};
    return false;
}

std::string rows_found(const char* layer, size_t rows) {
    return std::string("the ") + layer + " layer has " + std::to_string(rows) +
           (rows == 1 ? " row" : " rows") + ", 25 expected";
}

bool is_colours_line(const Line& line) { return trimmed(line.text) == "colours"; }

// The glyph layer from at: it ends at the "colours" line, which is the 26th
// line unless the layer is short (a glyph row may read "colours" only where
// the 26th line does too). On success at is the "colours" line.
bool take_glyph_layer(const std::vector<Line>& lines, size_t& at, PackDiagnostic& fault) {
    const size_t start = at;
    const size_t rows = static_cast<size_t>(kPictureRows);
    size_t end = start;
    if (lines.size() > start + rows && is_colours_line(lines[start + rows])) {
        end = start + rows;
    } else {
        while (end < lines.size() && !is_colours_line(lines[end])) ++end;
    }
    if (end - start < rows) {
        // Counted where the layer ends: at the "colours" line, or the last line.
        fault = {end < lines.size() ? lines[end].number : end_line(lines), 1,
                 rows_found("glyph", end - start)};
        return false;
    }
    if (end == lines.size()) {
        fault =
            lines.size() > start + rows
                ? PackDiagnostic{lines[start + rows].number, 1,
                                 "expected \"colours\" after the 25 glyph rows, found " +
                                     quoted(lines[start + rows].text)}
                : PackDiagnostic{end_line(lines), 1,
                                 "expected \"colours\" after the 25 glyph rows, found the end of the file"};
        return false;
    }
    size_t last = end;
    while (last > start + rows && is_filler(lines[last - 1].text)) --last;
    if (last > start + rows) {
        fault = {lines[start + rows].number, 1, rows_found("glyph", last - start)};
        return false;
    }
    at = end;
    return true;
}

// The colour layer from at: it ends at the first comment or the end of the
// file (a colour row holds keys only, and '#' is none); blank lines at its
// end are not rows. On success at is the first line after its 25 rows.
bool take_colour_layer(const std::vector<Line>& lines, size_t& at, PackDiagnostic& fault) {
    const size_t start = at;
    size_t end = start;
    while (end < lines.size() && trimmed(lines[end].text).rfind('#', 0) != 0) ++end;
    const size_t rows = static_cast<size_t>(kPictureRows);
    if (end - start < rows) {
        fault = {end < lines.size() ? lines[end].number : end_line(lines), 1,
                 rows_found("colour", end - start)};
        return false;
    }
    size_t last = end;
    while (last > start + rows && is_filler(lines[last - 1].text)) --last;
    if (last > start + rows) {
        fault = {lines[start + rows].number, 1, rows_found("colour", last - start)};
        return false;
    }
    at = start + rows;
    return true;
}

// A glyph other than a blank where the colour layer leaves the cell untouched.
bool check_untouched_blank(const Picture& picture, const std::vector<Line>& lines, size_t glyph_start,
                           PackDiagnostic& fault) {
    for (int i = 0; i < kPictureCells; ++i) {
        const PictureCell& cell = picture.cells[static_cast<size_t>(i)];
        if (cell.written || cell.ch == 0x20) continue;
        fault = {lines[glyph_start + static_cast<size_t>(i / kPictureColumns)].number,
                 i % kPictureColumns + 1, "glyph in a cell the colour layer leaves untouched ('.')"};
        return false;
    }
    return true;
}

}  // namespace

bool source_read(const std::string& text, Picture& picture, PackDiagnostic& fault) {
    picture = Picture{};
    const std::vector<Line> lines = split_lines(text);
    size_t at = 0;
    Palette palette;
    if (!read_palette(lines, at, palette, fault)) return false;
    const size_t glyph_start = at;
    if (!take_glyph_layer(lines, at, fault)) return false;
    for (int row = 0; row < kPictureRows; ++row)
        if (!read_glyph_row(lines[glyph_start + static_cast<size_t>(row)], row, picture, fault)) return false;
    const size_t colour_start = ++at;
    if (!take_colour_layer(lines, at, fault)) return false;
    for (int row = 0; row < kPictureRows; ++row)
        if (!read_colour_row(lines[colour_start + static_cast<size_t>(row)], row, palette, picture, fault))
            return false;
    if (next_significant(lines, at)) {
        fault = {lines[at].number, 1,
                 "text after the 25 colour rows: " + quoted(lines[at].text) +
                     " (only comments and blank lines may follow)"};
        return false;
    }
    return check_untouched_blank(picture, lines, glyph_start, fault);
}
