// The golden screen format: writing a screen as text and reading it back.
#include "tests/support/golden_format.h"

#include <cstdio>
#include <sstream>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "platform/platform.h"

namespace {

constexpr char32_t kNulGlyph = 0x2400;  // byte 00h, which would read back as a blank

std::string hex2(unsigned value) {
    char out[3];
    std::snprintf(out, sizeof out, "%02X", value & 0xFFu);
    return out;
}

std::string colour_runs(const ScreenBytes& screen, int row) {
    std::string out;
    int first = 1;
    for (int c = 2; c <= kScreenColumns + 1; ++c) {
        const uint8_t a = screen_attribute(screen, row, first);
        if (c <= kScreenColumns && screen_attribute(screen, row, c) == a) continue;
        out += " " + std::to_string(first);
        if (c - 1 != first) out += "-" + std::to_string(c - 1);
        out += ":" + hex2(a);
        first = c;
    }
    return out;
}

// One glyph row "NN |...|" into the characters of row.
int parse_glyph_row(const std::string& line, int row, ScreenBytes& screen, std::string& error) {
    if (line.size() < 5 || line[2] != ' ' || line[3] != '|' || line.back() != '|') {
        error = "glyph row " + std::to_string(row) + " is not 'NN |...|'";
        return 0;
    }
    const std::string body = line.substr(4, line.size() - 5);
    size_t at = 0;
    for (int c = 1; c <= kScreenColumns; ++c) {
        char32_t cp = 0;
        const int n = utf8_decode(body.data() + at, body.size() - at, &cp);
        const int byte = cp == kNulGlyph ? 0 : n > 0 ? codepage_from_unicode(cp) : -1;
        if (n <= 0 || byte < 0) {
            error = "glyph row " + std::to_string(row) + ": column " + std::to_string(c) +
                    " is missing or not a code page 437 glyph";
            return 0;
        }
        screen[screen_offset(row, c)] = static_cast<uint8_t>(byte);
        at += static_cast<size_t>(n);
    }
    if (at != body.size()) {
        error = "glyph row " + std::to_string(row) + " is longer than 80 glyphs";
        return 0;
    }
    return 1;
}

// "FIRST-LAST:AA" or "COLUMN:AA"; returns 0 for anything else.
int parse_run(const std::string& run, unsigned* first, unsigned* last, unsigned* attr) {
    char dash = 0;
    char end = 0;
    if (std::sscanf(run.c_str(), "%u%c%u:%2x%c", first, &dash, last, attr, &end) == 4 && dash == '-')
        return 1;
    if (std::sscanf(run.c_str(), "%u:%2x%c", first, attr, &end) == 2) {
        *last = *first;
        return 1;
    }
    return 0;
}

// One colour row "NN a-b:AA c:AA ..." into the attributes of row.
int parse_colour_row(const std::string& line, int row, ScreenBytes& screen, std::string& error) {
    std::istringstream in(line.substr(line.size() < 2 ? line.size() : 2));
    std::string run;
    int next = 1;
    while (in >> run) {
        unsigned first = 0, last = 0, attr = 0;
        if (parse_run(run, &first, &last, &attr) == 0 || static_cast<int>(first) != next || last < first ||
            last > kScreenColumns) {
            error = "colour row " + std::to_string(row) + ": run '" + run + "' does not follow on";
            return 0;
        }
        for (unsigned c = first; c <= last; ++c)
            screen[screen_offset(row, static_cast<int>(c)) + 1] = static_cast<uint8_t>(attr);
        next = static_cast<int>(last) + 1;
    }
    if (next != kScreenColumns + 1) {
        error = "colour row " + std::to_string(row) + " does not cover 80 columns";
        return 0;
    }
    return 1;
}

}  // namespace

std::string glyph_text(uint8_t byte) {
    char out[4];
    const char32_t cp = byte == 0 ? kNulGlyph : codepage_to_unicode(byte);
    return std::string(out, static_cast<size_t>(utf8_encode(cp, out)));
}

std::string screen_row_glyphs(const ScreenBytes& screen, int row) {
    std::string out;
    for (int c = 1; c <= kScreenColumns; ++c) out += glyph_text(screen_byte(screen, row, c));
    return out;
}

std::string golden_format(const ScreenBytes& screen) {
    std::string out =
        "# A screen of 80x25 cells: glyphs (code page 437 as Unicode, 00h as U+2400),\n"
        "# then colours (column runs, attribute as background and foreground digit).\n"
        "glyphs\n";
    auto number = [](int r) { return (r < 10 ? "0" : "") + std::to_string(r); };
    for (int r = 1; r <= kScreenRows; ++r) out += number(r) + " |" + screen_row_glyphs(screen, r) + "|\n";
    out += "colours\n";
    for (int r = 1; r <= kScreenRows; ++r) out += number(r) + colour_runs(screen, r) + "\n";
    return out;
}

int golden_parse(const std::string& text, ScreenBytes& screen, std::string& error) {
    screen.assign(kScreenBytes, 0);
    std::istringstream in(text);
    std::string line;
    int section = 0;  // 1 glyphs, 2 colours
    int row = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line == "glyphs" || line == "colours") {
            if ((line == "glyphs") != (section == 0) || (section == 1 && row != kScreenRows)) {
                error = "section '" + line + "' out of place";
                return 0;
            }
            ++section;
            row = 0;
            continue;
        }
        if (section == 0 || ++row > kScreenRows ||
            line.compare(0, 2, (row < 10 ? "0" : "") + std::to_string(row)) != 0) {
            error = "unexpected line '" + line.substr(0, 20) + "'";
            return 0;
        }
        const int ok = section == 1 ? parse_glyph_row(line, row, screen, error)
                                    : parse_colour_row(line, row, screen, error);
        if (ok == 0) return 0;
    }
    if (section != 2 || row != kScreenRows) {
        error = "the file does not hold 25 glyph rows and 25 colour rows";
        return 0;
    }
    return 1;
}
