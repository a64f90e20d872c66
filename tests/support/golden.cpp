// Golden screens: the text format, its reader, the cell-by-cell comparison,
// the update and dump switches, the digest and the key script with snapshot
// points.
#include "tests/support/golden.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "codepage/cp437.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

constexpr char32_t kNulGlyph = 0x2400;  // byte 00h, which would read back as a blank

std::string golden_path(const std::string& name) {
    return std::string(ZOQDOX_SOURCE_DIR) + "/tests/golden/" + name + ".golden";
}

int cell(int column, int row) { return ((row - 1) * kScreenColumns + (column - 1)) * 2; }

std::string glyph_utf8(uint8_t byte) {
    char out[4];
    const char32_t cp = byte == 0 ? kNulGlyph : cp437_to_unicode(byte);
    return std::string(out, static_cast<size_t>(cp437_utf8_encode(cp, out)));
}

std::string hex2(unsigned value) {
    char out[3];
    std::snprintf(out, sizeof out, "%02X", value & 0xFFu);
    return out;
}

std::string colour_runs(const ScreenBytes& screen, int row) {
    std::string out;
    int first = 1;
    for (int c = 2; c <= kScreenColumns + 1; ++c) {
        const uint8_t a = screen[cell(first, row) + 1];
        if (c <= kScreenColumns && screen[cell(c, row) + 1] == a) continue;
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
        const int n = cp437_utf8_decode(body.data() + at, body.size() - at, &cp);
        const int byte = cp == kNulGlyph ? 0 : n > 0 ? cp437_from_unicode(cp) : -1;
        if (n <= 0 || byte < 0) {
            error = "glyph row " + std::to_string(row) + ": column " + std::to_string(c) +
                    " is missing or not a code page 437 glyph";
            return 0;
        }
        screen[cell(c, row)] = static_cast<uint8_t>(byte);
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
    if (std::sscanf(run.c_str(), "%u%c%u:%2x%c", first, &dash, last, attr, &end) == 4 && dash == '-') return 1;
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
        if (parse_run(run, &first, &last, &attr) == 0 || static_cast<int>(first) != next || last < first || last > kScreenColumns) {
            error = "colour row " + std::to_string(row) + ": run '" + run + "' does not follow on";
            return 0;
        }
        for (unsigned c = first; c <= last; ++c) screen[cell(static_cast<int>(c), row) + 1] = static_cast<uint8_t>(attr);
        next = static_cast<int>(last) + 1;
    }
    if (next != kScreenColumns + 1) {
        error = "colour row " + std::to_string(row) + " does not cover 80 columns";
        return 0;
    }
    return 1;
}

std::string describe_cell(const ScreenBytes& s, int column, int row) {
    const uint8_t ch = s[cell(column, row)];
    return "'" + glyph_utf8(ch) + "' " + hex2(ch) + "h attr " + hex2(s[cell(column, row) + 1]);
}

std::string differences(const ScreenBytes& actual, const ScreenBytes& golden) {
    std::ostringstream out;
    int count = 0;
    for (int r = 1; r <= kScreenRows; ++r) {
        int row_count = 0;
        for (int c = 1; c <= kScreenColumns; ++c) {
            const int i = cell(c, r);
            if (actual[i] == golden[i] && actual[i + 1] == golden[i + 1]) continue;
            if (++count <= 40)
                out << "  (" << c << "," << r << ") shows " << describe_cell(actual, c, r) << ", golden "
                    << describe_cell(golden, c, r) << "\n";
            ++row_count;
        }
        if (row_count > 0)
            out << "  row " << r << " shown  |" << screen_row_glyphs(actual, r) << "|\n"
                << "  row " << r << " golden |" << screen_row_glyphs(golden, r) << "|\n";
    }
    if (count > 40) out << "  ... " << count - 40 << " more cells differ\n";
    return std::to_string(count) + " cells differ:\n" + out.str();
}

std::string read_file(const std::string& path, bool* found) {
    std::ifstream in(path, std::ios::binary);
    *found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

void dump_screen(const std::string& name, const ScreenBytes& screen) {
    const char* dir = std::getenv("ZOQDOX_SCREEN_DUMP_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::ofstream out(std::string(dir) + "/" + name + ".bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(screen.data()), static_cast<std::streamsize>(screen.size()));
}

}  // namespace

std::string screen_row_glyphs(const ScreenBytes& screen, int row) {
    std::string out;
    for (int c = 1; c <= kScreenColumns; ++c) out += glyph_utf8(screen[cell(c, row)]);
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
        if (section == 0 || ++row > kScreenRows || line.compare(0, 2, (row < 10 ? "0" : "") + std::to_string(row)) != 0) {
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

::testing::AssertionResult golden_screen_matches(const std::string& name, const ScreenBytes& screen) {
    if (screen.size() != static_cast<size_t>(kScreenBytes))
        return ::testing::AssertionFailure() << "screen for " << name << " was never taken";
    dump_screen(name, screen);
    const std::string path = golden_path(name);
    if (env_set("ZOQDOX_UPDATE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary);
        out << golden_format(screen);
        if (!out) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    bool found = false;
    const std::string text = read_file(path, &found);
    if (!found)
        return ::testing::AssertionFailure() << "no golden screen " << name
                                             << " (run with ZOQDOX_UPDATE_GOLDEN=1 to make it)";
    ScreenBytes golden;
    std::string error;
    if (golden_parse(text, golden, error) == 0)
        return ::testing::AssertionFailure() << "golden screen " << name << " unreadable: " << error;
    if (golden == screen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screen differs from golden " << name << ": "
                                         << differences(screen, golden) << "(ZOQDOX_UPDATE_GOLDEN=1 rewrites it)";
}

::testing::AssertionResult same_screen(const ScreenBytes& shown, const ScreenBytes& expected) {
    if (shown.size() != static_cast<size_t>(kScreenBytes) || expected.size() != static_cast<size_t>(kScreenBytes))
        return ::testing::AssertionFailure() << "a screen was never taken";
    if (shown == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences(shown, expected);
}

::testing::AssertionResult cells_hold(const ScreenBytes& screen, int column, int row, const std::string& text,
                                      uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = column + static_cast<int>(i);
        const int at = cell(c, row);
        if (screen[at] != static_cast<uint8_t>(text[i]) || screen[at + 1] != attribute)
            return ::testing::AssertionFailure()
                   << "(" << c << "," << row << ") shows " << describe_cell(screen, c, row) << ", expected '"
                   << glyph_utf8(static_cast<uint8_t>(text[i])) << "' attr " << hex2(attribute) << "\n  row "
                   << row << " |" << screen_row_glyphs(screen, row) << "|";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult cells_coloured(const ScreenBytes& screen, int column, int row, int count,
                                          uint8_t attribute) {
    for (int c = column; c < column + count; ++c)
        if (screen[cell(c, row) + 1] != attribute)
            return ::testing::AssertionFailure() << "(" << c << "," << row << ") shows "
                                                 << describe_cell(screen, c, row) << ", expected attr "
                                                 << hex2(attribute);
    return ::testing::AssertionSuccess();
}

// OpenSSL's one-shot digest; an empty result if it fails.
std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        char part[3];
        std::snprintf(part, sizeof part, "%02x", digest[i]);
        out += part;
    }
    return out;
}

std::string golden_file_digest(const std::string& name) {
    bool found = false;
    const std::string text = read_file(golden_path(name), &found);
    return found ? sha256_hex(text) : "";
}

// ---- ScreenScript -------------------------------------------------------------

ScreenScript& ScreenScript::type(const std::string& bytes) {
    keys_ += bytes;
    return *this;
}

ScreenScript& ScreenScript::press(KeyCode code) {
    keys_ += '\0';
    keys_ += static_cast<char>(code - 100);
    return *this;
}

ScreenScript& ScreenScript::shot(const std::string& name) {
    points_.emplace(keys_.size(), name);
    return *this;
}

void ScreenScript::feed() {
    headless_feed(keys_);
    shots_.clear();
    headless_on_read([this](size_t read) {
        const auto [first, last] = points_.equal_range(read);
        for (auto p = first; p != last; ++p) shots_[p->second] = headless_screen();
    });
}

const ScreenBytes& ScreenScript::screen(const std::string& name) const {
    static const ScreenBytes none;
    const auto found = shots_.find(name);
    return found == shots_.end() ? none : found->second;
}

int ScreenScript::taken(const std::string& name) const { return shots_.count(name) != 0 ? 1 : 0; }
