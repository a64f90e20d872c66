#include "tests/terminal/support/e2e_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "codepage/codepage.h"
#include "codepage/utf8.h"

namespace e2e {

namespace {

// Lines end at LF (a CR before it is dropped); a last line without LF counts.
std::vector<std::string> read_manual() {
    const std::string utf8 = file_bytes(ZOQDOX_SOURCE_DIR "/data/manual.txt");
    if (utf8.empty()) throw std::runtime_error("data/manual.txt is missing or empty");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        const size_t next = end == std::string::npos ? utf8.size() : end + 1;
        if (end == std::string::npos) end = utf8.size();
        if (end > start && utf8[end - 1] == '\r') --end;
        std::string line;
        for (size_t at = start; at < end;) {
            char32_t code_point = 0;
            const int used = utf8_decode(utf8.data() + at, end - at, &code_point);
            if (used <= 0) throw std::runtime_error("data/manual.txt is not UTF-8");
            line += static_cast<char>(codepage_from_unicode(code_point));
            at += static_cast<size_t>(used);
        }
        lines.push_back(line);
        start = next;
    }
    return lines;
}

std::string upper_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

bool page_has_match(int first, const std::string& pattern) {
    for (int i = first; i < first + page_rows(); ++i)
        if (!match_offsets(manual_lines()[static_cast<size_t>(i)], pattern).empty()) return true;
    return false;
}

}  // namespace

const std::vector<std::string>& manual_lines() {
    static const std::vector<std::string> lines = read_manual();
    return lines;
}

int last_line() { return static_cast<int>(manual_lines().size()) - 1; }

int page_rows() { return last_line() + 1 < 22 ? last_line() + 1 : 22; }

std::string percent_figure(int top_line) {
    // The last line shown times the single-precision 100, over the last line
    // number, in extended precision.
    const long double shown = top_line + page_rows() - 1;
    const long double percent = shown * 100.0f / static_cast<long double>(last_line());
    char figure[16];
    std::snprintf(figure, sizeof figure, "%3.0f", static_cast<double>(percent));
    return figure;
}

std::vector<ScreenRun> viewer_page(int top_line) {
    std::vector<ScreenRun> runs;
    for (int r = 0; r < page_rows(); ++r)
        runs.push_back({4 + r, 1, padded(manual_lines()[static_cast<size_t>(top_line + r)], 80), kPage});
    return runs;
}

std::vector<size_t> match_offsets(const std::string& line, const std::string& pattern) {
    const std::string haystack = upper_ascii(line);
    const std::string needle = upper_ascii(pattern);
    std::vector<size_t> offsets;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        offsets.push_back(at);
    return offsets;
}

std::vector<ScreenRun> highlighted_page(int first, const std::string& pattern) {
    std::vector<ScreenRun> runs;
    for (int r = 0; r < page_rows(); ++r) {
        const int row = 4 + r;
        const std::string line = padded(manual_lines()[static_cast<size_t>(first + r)], 80);
        size_t done = 0;
        for (size_t at : match_offsets(manual_lines()[static_cast<size_t>(first + r)], pattern)) {
            if (at > done)
                runs.push_back({row, static_cast<int>(done) + 1, line.substr(done, at - done), kPage});
            runs.push_back({row, static_cast<int>(at) + 1, line.substr(at, pattern.size()), kMatch});
            done = at + pattern.size();
        }
        if (done < 80) runs.push_back({row, static_cast<int>(done) + 1, line.substr(done), kPage});
    }
    return runs;
}

std::vector<int> pages_with_matches(int start, const std::string& pattern) {
    std::vector<int> pages;
    int page = start;
    for (bool last_page = false;;) {
        if (page_has_match(page, pattern)) pages.push_back(page);
        if (last_page) return pages;
        page = page + 2 * page_rows() - 1 < last_line() ? page + page_rows() : last_line() - page_rows() + 1;
        last_page = page + page_rows() - 1 >= last_line();
    }
}

std::vector<ScreenRun> box_edges(int first_column, int width, int top_row, int bottom_row) {
    return {
        {top_row, first_column, std::string(static_cast<size_t>(width), '\xDF'), kTopEdge},
        {bottom_row, first_column, std::string(static_cast<size_t>(width), '\xDC'), kBottomEdge},
    };
}

std::vector<ScreenRun> message_box(const std::string& text) {
    const int width = static_cast<int>(text.size());
    const int column = (80 - width) / 2;
    std::vector<ScreenRun> runs = box_edges(column, width, 11, 13);
    runs.push_back({12, column, text, kBoxText});
    return runs;
}

std::string print_stream(int lines_sent) {
    std::string stream = "\r";
    int sent = 0;
    for (const std::string& line : manual_lines()) {
        if (lines_sent >= 0 && sent == lines_sent) break;
        stream += line + "\n\r";
        ++sent;
    }
    return stream + "\f";
}

std::string export_file() {
    std::string file;
    for (const std::string& line : manual_lines()) file += line + "\r\n";
    return file;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool wait_until(PtySession& reader, const std::function<bool()>& done, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (!reader.running() || std::chrono::steady_clock::now() > deadline) return false;
        // A short wait for the end reads what the reader writes meanwhile.
        reader.wait_exit(10);
    }
    return true;
}

bool shows(const PtySession& reader, int row, int column, const std::string& text) {
    return reader.text(row, column, static_cast<int>(text.size())) == text;
}

void expect_terminal_restored(const PtySession& reader) {
    EXPECT_TRUE(reader.settings_restored()) << "terminal settings as before the start";
    EXPECT_EQ(reader.mouse_mode(), 0) << "mouse tracking off";
    EXPECT_TRUE(reader.cursor_visible());
    EXPECT_FALSE(reader.alternate_screen());
    // Every mode the reader switched on (as xterm's entries say it) was
    // switched off after it was last switched on.
    const struct {
        const char* name;
        const char* on;
        const char* off;
    } modes[] = {
        {"all-motion mouse", "\x1b[?1003h", "\x1b[?1003l"},
        {"SGR mouse", "\x1b[?1006h", "\x1b[?1006l"},
        {"bracketed paste", "\x1b[?2004h", "\x1b[?2004l"},
        {"application cursor keys", "\x1b[?1h", "\x1b[?1l"},
        {"keypad transmit", "\x1b=", "\x1b>"},
        {"hidden cursor", "\x1b[?25l", "\x1b[?25h"},
        {"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
    };
    const std::string& out = reader.output();
    for (const auto& mode : modes) {
        const size_t on = out.rfind(mode.on);
        if (on == std::string::npos) continue;
        const size_t off = out.rfind(mode.off);
        EXPECT_TRUE(off != std::string::npos && off > on) << mode.name << " left on";
    }
}

void leave_from_menu(PtySession& reader) {
    ASSERT_TRUE(reader.press(kEsc)) << "the closing screen waits for a key";
    reader.send(" ");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_status(), 0);
    expect_terminal_restored(reader);
}

}  // namespace e2e
