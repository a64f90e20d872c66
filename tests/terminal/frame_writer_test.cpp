// The frame writer driven by real terminfo entries, its bytes read by a
// terminal emulator: after every frame of a long run of changes (cells, text
// rows, runs of blanks, rectangle moves of whole rows, the bottom-right
// cell, the cursor, sizes, a terminal in an unknown state) every cell of the
// terminal shows what page 0 says, the terminal has not scrolled, and what
// lies beyond the screen stays blank in the default colours. And a frame
// sends only what changed: nothing for an unchanged page, a moved row as a
// scroll rather than a redraw.
#include "platform/terminal/frame_writer.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/terminfo.h"
#include "tests/terminal/support/vterm_cells.h"
#include "tests/terminal/support/vterm_screen.h"

namespace {

using Page = std::vector<uint8_t>;

constexpr int kRowBytes = kScreenColumns * 2;

const char* const kTerminals[] = {"xterm-256color", "xterm", "linux", "screen",    "tmux-256color",
                                  "rxvt-unicode",   "vt100", "vt220", "xterm-mono"};

bool has(const char* name) { return terminfo_string(name) != nullptr; }

using Emulator = VTermScreenEmulator;

// What a cell of the screen must look like on the terminal.
struct Expected {
    int ch;
    DosColours colours;                    // colour terminals
    bool bold, underline, reverse, blink;  // terminals without colours
};

Expected expected(uint8_t ch, uint8_t attribute, ColourMode mode) {
    Expected e{ch == 0 ? ' ' : ch,
               {attribute & 0x0F, (attribute >> 4) & 0x07, (attribute & 0x80) != 0},
               false,
               false,
               false,
               false};
    if (mode == ColourMode::kMono) {
        const MonoLook look = mono_look(attribute);
        if (look.hidden) e.ch = ' ';
        e.bold = (attribute & 0x08) != 0 && has("bold");
        e.underline = look.underline && has("smul");
        e.reverse = look.reverse && has("rev");
        e.blink = (attribute & 0x80) != 0 && has("blink");
    }
    return e;
}

// Compares every cell of the terminal; returns the first difference, or "".
std::string difference(const Emulator& terminal, const Page& page, int rows, int columns, ColourMode mode) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const VTermScreenCell cell = terminal.cell(r, c);
            const std::string where =
                "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": ";
            if (r >= kScreenRows || c >= kScreenColumns) {
                if (vterm_cell_cp437(cell) != ' ' || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
                    return where + "beyond the screen, not a blank in the default colours";
                continue;
            }
            const int at = (r * kScreenColumns + c) * 2;
            const Expected e = expected(page[at], page[at + 1], mode);
            if (vterm_cell_cp437(cell) != e.ch)
                return where + "shows " + std::to_string(vterm_cell_cp437(cell)) + " for " +
                       std::to_string(e.ch);
            if (mode == ColourMode::kMono) {
                if ((cell.attrs.bold != 0) != e.bold || (cell.attrs.underline != 0) != e.underline ||
                    (cell.attrs.reverse != 0) != e.reverse || (cell.attrs.blink != 0) != e.blink)
                    return where + "attributes of " + std::to_string(page[at + 1]);
            } else if (vterm_cell_colours(cell) != e.colours) {
                std::ostringstream text;
                text << where << vterm_cell_colours(cell) << " for " << e.colours;
                return text.str();
            }
        }
    }
    return "";
}

const uint8_t kAttributes[] = {0x07, 0x1E, 0x1F, 0x70, 0x4E, 0x00, 0x9F, 0x11, 0x08, 0x3B, 0xCE, 0x77, 0x0F};

class Changes {
public:
    explicit Changes(unsigned seed) : random_(seed) {}
    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    uint8_t attribute() {
        return below(5) == 0 ? static_cast<uint8_t>(below(256)) : kAttributes[below(sizeof kAttributes)];
    }
    uint8_t character() {
        const int kind = below(4);
        if (kind == 0) return ' ';
        if (kind == 1) return static_cast<uint8_t>(below(256));
        return static_cast<uint8_t>('a' + below(26));
    }

private:
    std::mt19937 random_;
};

void put(Page* page, int row, int column, uint8_t ch, uint8_t attribute) {
    (*page)[static_cast<size_t>((row * kScreenColumns + column) * 2)] = ch;
    (*page)[static_cast<size_t>((row * kScreenColumns + column) * 2 + 1)] = attribute;
}

// A row as the viewer writes one: text, then blanks to the end, one colour.
void text_row(Page* page, int row, Changes* random) {
    const uint8_t attribute = random->attribute();
    const int length = random->below(kScreenColumns + 1);
    for (int c = 0; c < kScreenColumns; ++c)
        put(page, row, c, c < length ? static_cast<uint8_t>('A' + random->below(40)) : ' ', attribute);
}

// Rows top..bottom moved by one row as the rectangle move does (the row left
// behind keeps what it had), and the writer told.
void move_rows(Page* page, FrameWriter* writer, int top, int bottom, int dy) {
    uint8_t* base = page->data();
    if (dy < 0) {
        for (int r = top; r < bottom; ++r)
            std::memcpy(base + r * kRowBytes, base + (r + 1) * kRowBytes, kRowBytes);
    } else {
        for (int r = bottom; r > top; --r)
            std::memcpy(base + r * kRowBytes, base + (r - 1) * kRowBytes, kRowBytes);
    }
    writer->scrolled(top, bottom, dy);
}

void change(Page* page, FrameWriter* writer, Changes* random) {
    switch (random->below(7)) {
        case 0:
            for (int i = random->below(20); i >= 0; --i)
                put(page, random->below(kScreenRows), random->below(kScreenColumns), random->character(),
                    random->attribute());
            break;
        case 1: text_row(page, random->below(kScreenRows), random); break;
        case 2: {
            const int row = random->below(kScreenRows);
            const int from = random->below(kScreenColumns);
            const int to = from + random->below(kScreenColumns - from);
            const uint8_t attribute = random->attribute();
            for (int c = from; c <= to; ++c) put(page, row, c, ' ', attribute);
            break;
        }
        case 3:
        case 4: {
            // The viewer's line moves: its text rows up or down, a new row in.
            const int top = random->below(kScreenRows - 1);
            const int bottom = top + 1 + random->below(kScreenRows - 1 - top);
            const int dy = random->below(2) == 0 ? -1 : 1;
            for (int i = random->below(3); i >= 0; --i) {
                move_rows(page, writer, top, bottom, dy);
                if (random->below(3) != 0) text_row(page, dy < 0 ? bottom : top, random);
            }
            break;
        }
        case 5:
            put(page, kScreenRows - 1, kScreenColumns - 1, random->character(), random->attribute());
            put(page, kScreenRows - 1, kScreenColumns - 2, random->character(), random->attribute());
            break;
        default:
            for (int i = 0; i < 30; ++i) move_rows(page, writer, 2, 20, -1);  // more than worth a scroll
            break;
    }
}

Page blank_page() {
    Page page(kScreenBytes, 0);
    for (int i = 0; i < kScreenBytes; i += 2) {
        page[static_cast<size_t>(i)] = ' ';
        page[static_cast<size_t>(i + 1)] = 0x07;
    }
    return page;
}

struct Size {
    int rows, columns;
};

// Compiles a terminfo entry from its source (tic) into a directory of its
// own and makes it the one in use; 1 on success.
int use_compiled_entry(const char* name, const std::string& source) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zoqdox-terminfo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "entry.src";
    std::ofstream(file) << source;
    const std::string command = "tic -x -o '" + dir.string() + "' '" + file.string() + "' 2>/dev/null";
    int used = 0;
    if (std::system(command.c_str()) == 0) {
        setenv("TERMINFO", dir.c_str(), 1);
        used = terminfo_use_entry(name);
        unsetenv("TERMINFO");
    }
    std::filesystem::remove_all(dir);
    return used;
}

// The bytes one frame writes for a page of blanks in attribute, on a
// terminal of the entry in use.
std::string frame_of(uint8_t attribute) {
    Page page = blank_page();
    for (int c = 0; c < 10; ++c) put(&page, 0, c, 'x', attribute);
    FrameWriter writer;
    writer.load(25, 80);
    std::string bytes;
    writer.frame(page.data(), -1, -1, &bytes);
    return bytes;
}

}  // namespace

TEST(FrameWriter, EveryFrameLeavesTheTerminalShowingThePage) {
    for (const char* term : kTerminals) {
        ASSERT_EQ(terminfo_use_entry(term), 1) << term;
        for (const Size size : {Size{25, 80}, Size{30, 100}, Size{26, 81}}) {
            SCOPED_TRACE(testing::Message() << term << " " << size.columns << "x" << size.rows);
            FrameWriter writer;
            writer.load(size.rows, size.columns);
            Emulator terminal(size.rows, size.columns);
            Changes random(7);
            Page page = blank_page();
            const bool can_hide = !terminfo_entry().civis.empty();
            for (int step = 0; step < 120; ++step) {
                SCOPED_TRACE(step);
                for (int i = random.below(4); i >= 0; --i) change(&page, &writer, &random);
                const bool cursor = random.below(3) == 0;
                const int row = random.below(kScreenRows);
                const int column = random.below(kScreenColumns);
                std::string bytes;
                writer.frame(page.data(), cursor ? row : -1, cursor ? column : -1, &bytes);
                terminal.write(bytes);
                const std::string wrong =
                    difference(terminal, page, size.rows, size.columns, writer.colour_mode());
                ASSERT_EQ(wrong, "");
                if (cursor) {
                    EXPECT_EQ(terminal.cursor().row, row);
                    EXPECT_EQ(terminal.cursor().col, column);
                }
                if (can_hide) {
                    EXPECT_EQ(terminal.cursor_visible, cursor);
                } else if (!cursor) {
                    // A cursor that cannot hide waits on a blank.
                    const VTermPos at = terminal.cursor();
                    ASSERT_LT(at.row, kScreenRows);
                    ASSERT_LT(at.col, kScreenColumns);
                    EXPECT_EQ(vterm_cell_cp437(terminal.cell(at.row, at.col)), ' ');
                }
                std::string again;
                writer.frame(page.data(), cursor ? row : -1, cursor ? column : -1, &again);
                ASSERT_EQ(again, "") << "a frame of an unchanged page sends nothing";
            }
        }
    }
}

// A slow link: each frame may take only so many bytes, and the page goes on
// changing (scrolls too) while the rows left wait. The rows left go with the
// next frame, compared with what was sent, and once a frame is whole the
// terminal shows the page of that moment.
TEST(FrameWriter, AFrameCutShortLeavesItsRowsToTheNextAndTheTerminalCatchesUp) {
    for (const char* term : kTerminals) {
        SCOPED_TRACE(term);
        ASSERT_EQ(terminfo_use_entry(term), 1);
        FrameWriter writer;
        writer.load(25, 80);
        Emulator terminal(25, 80);
        Changes random(5);
        Page page = blank_page();
        int cut = 0;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(step);
            for (int i = random.below(6); i >= 0; --i) change(&page, &writer, &random);
            const size_t budget = 1 + static_cast<size_t>(random.below(400));
            int parts = 0;
            for (int whole = 0; whole == 0; ++parts) {
                ASSERT_LT(parts, 200) << "a frame that never ends";
                std::string bytes;
                whole = writer.frame(page.data(), -1, -1, &bytes, budget);
                terminal.write(bytes);
                if (whole == 0) {
                    ASSERT_FALSE(bytes.empty()) << "a part sends at least one row";
                    ++cut;
                    // Changed while the first parts were on their way.
                    if (parts < 3 && random.below(2) == 0) change(&page, &writer, &random);
                }
            }
            ASSERT_EQ(difference(terminal, page, 25, 80, writer.colour_mode()), "");
        }
        EXPECT_GT(cut, 20) << "budgets that cut frames";
    }
}

TEST(FrameWriter, ASizeOrATerminalInAnUnknownStateIsRedrawnInFull) {
    for (const char* term : kTerminals) {
        SCOPED_TRACE(term);
        ASSERT_EQ(terminfo_use_entry(term), 1);
        FrameWriter writer;
        writer.load(25, 80);
        Emulator terminal(25, 80);
        Changes random(11);
        Page page = blank_page();
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE(step);
            change(&page, &writer, &random);
            const Size sizes[] = {{25, 80}, {30, 100}, {40, 82}, {26, 80}};
            const Size size = sizes[step % 4];
            std::string bytes;
            if (step % 3 == 0) {
                // Another program drew meanwhile: colours, text, a scroll region.
                terminal.write("\x1b[41;33mgarbage\x1b[5;9r\x1b[2;3H\x1b[7mmore\x1b[4h");
                writer.invalidate();
            } else {
                vterm_set_size(terminal.vt, size.rows, size.columns);
                writer.set_size(size.rows, size.columns);
            }
            writer.frame(page.data(), -1, -1, &bytes);
            terminal.write(bytes);
            int rows = 0;
            int columns = 0;
            vterm_get_size(terminal.vt, &rows, &columns);
            ASSERT_EQ(difference(terminal, page, rows, columns, writer.colour_mode()), "");
        }
    }
}

TEST(FrameWriter, TheSizeMessageStandsAloneAndGoesWithTheNextFrame) {
    ASSERT_EQ(terminfo_use_entry("xterm-256color"), 1);
    FrameWriter writer;
    writer.load(25, 80);
    Emulator terminal(25, 80);
    Page page = blank_page();
    Changes random(3);
    text_row(&page, 3, &random);
    std::string bytes;
    writer.frame(page.data(), -1, -1, &bytes);
    terminal.write(bytes);

    vterm_set_size(terminal.vt, 20, 60);
    writer.set_size(20, 60);
    EXPECT_FALSE(writer.fits());
    const char* const lines[] = {"first line", "second"};
    bytes.clear();
    writer.message(lines, 2, &bytes);
    terminal.write(bytes);
    for (int c = 0; c < 60; ++c) {
        const VTermScreenCell cell = terminal.cell(0, c);
        EXPECT_EQ(vterm_cell_cp437(cell), c < 10 ? "first line"[c] : ' ') << c;
        if (c < 10) {
            EXPECT_EQ(vterm_cell_colours(cell), (DosColours{7, 0, false})) << c;
        }
    }
    EXPECT_EQ(vterm_cell_cp437(terminal.cell(1, 0)), 's');
    EXPECT_EQ(vterm_cell_cp437(terminal.cell(3, 0)), ' ') << "nothing of the page is left";
    std::string again;
    writer.message(lines, 2, &again);
    EXPECT_EQ(again, "") << "the message already shows";

    vterm_set_size(terminal.vt, 25, 80);
    writer.set_size(25, 80);
    bytes.clear();
    writer.frame(page.data(), -1, -1, &bytes);
    terminal.write(bytes);
    EXPECT_EQ(difference(terminal, page, 25, 80, writer.colour_mode()), "");
}

// The size message on a terminal of another background than black (black
// on white, as many are set up): every cell of the terminal, the message's
// too, in its own colours, and the lines wrapped to its width, at a space
// where there is one and between UTF-8 characters where there is none, the
// last row short of its last column. On every entry, colours or none.
TEST(FrameWriter, TheSizeMessageIsInTheTerminalsColoursWrappedToItsWidth) {
    const char* const lines[] = {"ZOQ-DoX needs 80x25.", "This terminal is 20x7.", "Please make it larger.",
                                 "Press Esc, q, Ctrl-C or Ctrl-X to leave."};
    // "für müde" and seven times "é": more bytes than characters.
    const char* const utf8[] = {
        "f\xc3\xbcr m\xc3\xbc"
        "de",
        "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"};
    const struct {
        const char* name;
        int columns, rows;
        const char* const* lines;
        int count;
        std::vector<std::string> shown;  // code page 437, each row from column 1
    } cases[] = {
        {"20 columns",
         20,
         7,
         lines,
         4,
         {"ZOQ-DoX needs 80x25.", "This terminal is", "20x7.", "Please make it", "larger.",
          "Press Esc, q, Ctrl-C", "or Ctrl-X to leave."}},
        {"fewer rows than lines: what fits, the last row one short",
         12,
         3,
         lines,
         4,
         {"ZOQ-DoX", "needs 80x25.", "This"}},
        {"UTF-8, a word longer than the width",
         6,
         4,
         utf8,
         2,
         {"f\x81r",
          "m\x81"
          "de",
          "\x82\x82\x82\x82\x82\x82", "\x82"}},
        {"wide enough for every line",
         60,
         20,
         lines,
         4,
         {"ZOQ-DoX needs 80x25.", "This terminal is 20x7.", "Please make it larger.",
          "Press Esc, q, Ctrl-C or Ctrl-X to leave."}},
    };
    VTermColor black;
    VTermColor white;
    vterm_color_rgb(&black, 0, 0, 0);
    vterm_color_rgb(&white, 255, 255, 255);
    for (const char* term : {"xterm-256color", "xterm", "linux", "vt100", "xterm-mono"}) {
        ASSERT_EQ(terminfo_use_entry(term), 1);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << term << ", " << c.name);
            FrameWriter writer;
            writer.load(25, 80);
            Emulator terminal(25, 80);
            vterm_state_set_default_colors(vterm_obtain_state(terminal.vt), &black, &white);
            // The page was there before: the message replaces all of it.
            Page page = blank_page();
            Changes random(11);
            for (int r = 0; r < kScreenRows; ++r) text_row(&page, r, &random);
            std::string bytes;
            writer.frame(page.data(), -1, -1, &bytes);
            terminal.write(bytes);
            vterm_set_size(terminal.vt, c.rows, c.columns);
            writer.set_size(c.rows, c.columns);
            bytes.clear();
            writer.message(c.lines, c.count, &bytes);
            terminal.write(bytes);
            for (int row = 0; row < c.rows; ++row) {
                const std::string want =
                    row < static_cast<int>(c.shown.size()) ? c.shown[static_cast<size_t>(row)] : "";
                for (int column = 0; column < c.columns; ++column) {
                    const VTermScreenCell cell = terminal.cell(row, column);
                    const int ch = column < static_cast<int>(want.size())
                                       ? static_cast<unsigned char>(want[static_cast<size_t>(column)])
                                       : ' ';
                    ASSERT_EQ(vterm_cell_cp437(cell), ch) << "row " << row << ", column " << column;
                    ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) &&
                                cell.attrs.reverse == 0 && cell.attrs.bold == 0)
                        << "row " << row << ", column " << column << " is not in the terminal's colours";
                }
            }
        }
    }
}

TEST(FrameWriter, RowsThatOnlyMovedGoOutAsAScroll) {
    for (const char* term : {"xterm-256color", "vt100", "screen"}) {
        SCOPED_TRACE(term);
        ASSERT_EQ(terminfo_use_entry(term), 1);
        Changes random(5);
        Page page = blank_page();
        for (int r = 0; r < kScreenRows; ++r) text_row(&page, r, &random);
        FrameWriter scrolling;
        FrameWriter redrawing;
        scrolling.load(25, 80);
        redrawing.load(25, 80);
        std::string ignored;
        scrolling.frame(page.data(), -1, -1, &ignored);
        redrawing.frame(page.data(), -1, -1, &ignored);
        Emulator terminal(25, 80);
        terminal.write(ignored);
        // The viewer's Down: rows 4-25 up by one, a new line at the bottom.
        move_rows(&page, &scrolling, 3, 24, -1);
        text_row(&page, 24, &random);
        std::string scrolled;
        std::string redrawn;
        scrolling.frame(page.data(), -1, -1, &scrolled);
        redrawing.frame(page.data(), -1, -1, &redrawn);
        terminal.write(scrolled);
        EXPECT_EQ(difference(terminal, page, 25, 80, scrolling.colour_mode()), "");
        EXPECT_LT(scrolled.size(), 300u) << "the scroll and one row";
        EXPECT_LT(scrolled.size() * 4, redrawn.size());
    }
}

// A full redraw (a change of size, a terminal in an unknown state) undoes
// what another program may have left on the terminal before drawing:
// insert mode, which would push every later write's row to the right, is
// turned off with the entry's rmir, or on an entry whose strings are ANSI
// ones (vt100 has no rmir) with CSI 4 l, and an entry with neither (vt52) is
// sent nothing of the kind; a scroll region, which would confine the delete
// and insert of lines that move rows later, is given the whole terminal.
// Each case then makes a change the left-over state would spoil.
TEST(FrameWriter, AFullRedrawUndoesWhatAnotherProgramLeft) {
    using Change = void (*)(Page*, FrameWriter*, Changes*);
    // One cell in the middle of a row: written in insert mode, it would
    // push the rest of the row one cell right.
    const Change one_cell = [](Page* page, FrameWriter*, Changes*) { put(page, 5, 10, '#', 0x1E); };
    // Rows 4-25 up one, as the viewer's Down moves them, and a new bottom row.
    const Change rows_up = [](Page* page, FrameWriter* writer, Changes* random) {
        move_rows(page, writer, 3, 24, -1);
        text_row(page, 24, random);
    };
    struct Case {
        const char* name;
        const char* term;
        const char* left;  // what the other program left on the terminal
        const char* off;   // what must precede the clear, "" when the entry cannot say it, nullptr no order
        Change change;
    } cases[] = {
        {"insert mode, xterm", "xterm-256color", "\x1b[4h", "\x1b[4l", one_cell},
        {"insert mode, linux", "linux", "\x1b[4h", "\x1b[4l", one_cell},
        {"insert mode, vt100 (no rmir)", "vt100", "\x1b[4h", "\x1b[4l", one_cell},
        {"insert mode, vt52 (no way to say it)", "vt52", "\x1b[4h", "", one_cell},
        {"a scroll region, xterm", "xterm-256color", "\x1b[5;9r", nullptr, rows_up},
        {"a scroll region, linux", "linux", "\x1b[5;9r", nullptr, rows_up},
        {"a scroll region, screen", "screen", "\x1b[5;9r", nullptr, rows_up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(terminfo_use_entry(c.term), 1);
        FrameWriter writer;
        writer.load(25, 80);
        Page page = blank_page();
        Changes random(17);
        for (int r = 0; r < kScreenRows; ++r) text_row(&page, r, &random);
        Emulator terminal(25, 80);
        std::string bytes;
        writer.frame(page.data(), -1, -1, &bytes);
        terminal.write(bytes);
        for (const bool resize : {false, true}) {
            SCOPED_TRACE(resize ? "after a change of size" : "after the terminal was given away");
            terminal.write(c.left);
            if (resize) {
                writer.set_size(25, 80);
            } else {
                writer.invalidate();
            }
            bytes.clear();
            writer.frame(page.data(), -1, -1, &bytes);
            if (c.off != nullptr && *c.off == '\0') {
                EXPECT_EQ(bytes.find("\x1b[4l"), std::string::npos) << bytes;
                continue;  // the terminal cannot be told
            }
            if (c.off != nullptr) {
                EXPECT_LT(bytes.find(c.off), bytes.find(terminfo_entry().clear))
                    << "off before drawing: " << bytes;
            }
            terminal.write(bytes);
            c.change(&page, &writer, &random);
            bytes.clear();
            writer.frame(page.data(), -1, -1, &bytes);
            terminal.write(bytes);
            ASSERT_EQ(difference(terminal, page, 25, 80, writer.colour_mode()), "");
        }
    }
}

// libvterm never scrolls for a write at its bottom-right cell; terminals
// without the pending wrap do, so that cell is written with automatic
// margins off, or written one cell to the left and pushed in by inserting
// the cell before it.
TEST(FrameWriter, TheBottomRightCellIsWrittenWithoutMargins) {
    struct Case {
        const char* term;
        const char* before;  // around the corner's glyph
        const char* after;
    } cases[] = {
        {"xterm-256color", "rmam", "smam"}, {"screen", "smir", "rmir"}, {"xterm-mono", "smir", "rmir"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        ASSERT_EQ(terminfo_use_entry(c.term), 1);
        FrameWriter writer;
        writer.load(25, 80);
        Page page = blank_page();
        std::string bytes;
        writer.frame(page.data(), -1, -1, &bytes);
        put(&page, 24, 78, 'Y', 0x07);
        put(&page, 24, 79, 'Z', 0x07);
        bytes.clear();
        writer.frame(page.data(), -1, -1, &bytes);
        const std::string before = terminfo_without_delays(tigetstr(c.before));
        const std::string after = terminfo_without_delays(tigetstr(c.after));
        const std::string glyph = std::string(c.before) == "rmam" ? "Z" : "Y";
        EXPECT_NE(bytes.find(before + glyph + after), std::string::npos) << bytes;
        Emulator terminal(25, 80);
        std::string all;
        FrameWriter fresh;
        fresh.load(25, 80);
        fresh.frame(page.data(), -1, -1, &all);
        terminal.write(all);
        EXPECT_EQ(difference(terminal, page, 25, 80, fresh.colour_mode()), "");
    }
}

// Erases seen by a terminal's state machine, with the background they were
// made in. The emulator above has back colour erase whatever the entry says,
// so it cannot tell an erase in the wrong colour: this reads the bytes.
struct EraseWatch {
    VTerm* vt = vterm_new(25, 80);
    VTermState* state = vterm_obtain_state(vt);
    int erases = 0;
    int in_colour = 0;  // made while the background was not the default

    EraseWatch() {
        vterm_set_utf8(vt, 1);
        static VTermStateCallbacks callbacks{};
        callbacks.erase = erase;
        callbacks.scrollrect = [](VTermRect, int, int, void*) { return 1; };  // a scroll is no erase
        vterm_state_set_callbacks(state, &callbacks, this);
        vterm_state_reset(state, 1);
    }
    ~EraseWatch() { vterm_free(vt); }
    EraseWatch(const EraseWatch&) = delete;
    EraseWatch& operator=(const EraseWatch&) = delete;

    static int erase(VTermRect, int, void* user) {
        auto* self = static_cast<EraseWatch*>(user);
        VTermValue background;
        vterm_state_get_penattr(self->state, VTERM_ATTR_BACKGROUND, &background);
        ++self->erases;
        if (!VTERM_COLOR_IS_DEFAULT_BG(&background.color)) ++self->in_colour;
        return 1;
    }
    void write(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
};

// Without back colour erase (bce) a terminal erases in its default
// background, whatever the colours in force: an erase is then only right
// for blanks in the default colours.
TEST(FrameWriter, WithoutBackColourEraseErasesOnlyInTheDefaultBackground) {
    for (const char* term : {"screen", "tmux-256color", "vt220", "xterm-mono"}) {
        SCOPED_TRACE(term);
        ASSERT_EQ(terminfo_use_entry(term), 1);
        ASSERT_FALSE(terminfo_entry().bce);
        FrameWriter writer;
        writer.load(25, 80);
        EraseWatch terminal;
        Changes random(13);
        Page page = blank_page();
        for (int step = 0; step < 120; ++step) {
            for (int i = random.below(4); i >= 0; --i) change(&page, &writer, &random);
            // Rows of the page's colour ending in blanks, which an erase
            // would give on a terminal with bce.
            text_row(&page, random.below(kScreenRows), &random);
            for (int c = 40; c < kScreenColumns; ++c) put(&page, 7, c, ' ', 0x1E);
            std::string bytes;
            writer.frame(page.data(), -1, -1, &bytes);
            terminal.write(bytes);
        }
        EXPECT_GT(terminal.erases, 0) << "the screen is cleared at least once";
        EXPECT_EQ(terminal.in_colour, 0);
    }
}

// xterm draws bold (the bright colours of an 8-colour entry) by striking
// each glyph again one pixel to the right, into the next cell (an outline
// font's edge may touch the cell before, too), and repaints only the cells
// it is sent; so that no such pixel is left behind as a stray bar, around a
// bold glyph written, or one that showed a bold glyph and is written over,
// the cell after it is written (or erased) after it in the same frame and
// the cell before it in the same frame. This reads the bytes' writes as a
// terminal's state machine sees them; cells beyond the screen count too.
struct BoldWatch {
    VTerm* vt;
    VTermState* state;
    int rows, columns;
    std::vector<uint64_t> bold;  // the bold glyph the cell shows and its colour, 0 none
    std::vector<char> pending;   // its left neighbour's strike changed, and it has not been written since
    std::vector<char> written;   // in this frame
    std::vector<size_t> struck;  // cells whose strike changed in this frame
    std::string stray;           // the first cell left with a stray strike at the end of a frame

    BoldWatch(int r, int c)
        : vt(vterm_new(r, c)),
          state(vterm_obtain_state(vt)),
          rows(r),
          columns(c),
          bold(static_cast<size_t>(r * c), 0),
          pending(static_cast<size_t>(r * c), 0),
          written(static_cast<size_t>(r * c), 0) {
        vterm_set_utf8(vt, 1);
        static VTermStateCallbacks callbacks{};
        callbacks.putglyph = putglyph;
        callbacks.erase = erase;
        callbacks.moverect = moverect;
        vterm_state_set_callbacks(state, &callbacks, this);
        vterm_state_reset(state, 1);
    }
    ~BoldWatch() { vterm_free(vt); }
    BoldWatch(const BoldWatch&) = delete;
    BoldWatch& operator=(const BoldWatch&) = delete;

    size_t at(int row, int column) const { return static_cast<size_t>(row * columns + column); }
    static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
        auto* self = static_cast<BoldWatch*>(user);
        VTermValue pen;
        VTermValue colour;
        vterm_state_get_penattr(self->state, VTERM_ATTR_BOLD, &pen);
        vterm_state_get_penattr(self->state, VTERM_ATTR_FOREGROUND, &colour);
        const uint32_t ch = info->chars[0];
        const bool bold = pen.boolean != 0 && ch != 0 && ch != ' ' && ch != 0xA0;
        const uint64_t shade = VTERM_COLOR_IS_INDEXED(&colour.color)
                                   ? colour.color.indexed.idx
                                   : 0x1000000u | colour.color.rgb.red << 16 | colour.color.rgb.green << 8 |
                                         colour.color.rgb.blue;
        const uint64_t now = bold ? static_cast<uint64_t>(ch) << 32 | shade : 0;
        const size_t cell = self->at(pos.row, pos.col);
        // The same glyph struck again in the same colour leaves the same pixels.
        if (now != self->bold[cell]) {
            if (pos.col + 1 < self->columns) self->pending[cell + 1] = 1;
            self->struck.push_back(cell);
        }
        self->pending[cell] = 0;
        self->written[cell] = 1;
        self->bold[cell] = now;
        return 1;
    }
    static int erase(VTermRect rect, int, void* user) {
        auto* self = static_cast<BoldWatch*>(user);
        for (int r = rect.start_row; r < rect.end_row; ++r) {
            // The strike of the rect's last cell is gone from it, not from the cell after.
            const int last = rect.end_col - 1;
            if (rect.end_col < self->columns && self->bold[self->at(r, last)] != 0)
                self->pending[self->at(r, rect.end_col)] = 1;
            for (int c = rect.start_col; c < rect.end_col; ++c) {
                if (self->bold[self->at(r, c)] != 0) self->struck.push_back(self->at(r, c));
                self->bold[self->at(r, c)] = 0;
                self->pending[self->at(r, c)] = 0;
                self->written[self->at(r, c)] = 1;
            }
        }
        return 1;
    }
    static int moverect(VTermRect dest, VTermRect src, void* user) {
        auto* self = static_cast<BoldWatch*>(user);
        // The cells' pixels move, stray ones with them; cells pushed along
        // their row by an insertion are drawn again where they land.
        const bool along_row = dest.start_row == src.start_row;
        std::vector<uint64_t> bold = self->bold;
        std::vector<char> pending = self->pending;
        for (int r = 0; r < src.end_row - src.start_row; ++r) {
            for (int c = 0; c < src.end_col - src.start_col; ++c) {
                const size_t to = self->at(dest.start_row + r, dest.start_col + c);
                const size_t from = self->at(src.start_row + r, src.start_col + c);
                bold[to] = self->bold[from];
                pending[to] = along_row ? 0 : self->pending[from];
            }
        }
        self->bold = bold;
        self->pending = pending;
        return 1;
    }
    void frame(const std::string& bytes) {
        std::fill(written.begin(), written.end(), 0);
        struck.clear();
        vterm_input_write(vt, bytes.data(), bytes.size());
        auto name = [this](size_t cell) {
            return "row " + std::to_string(cell / static_cast<size_t>(columns) + 1) + " column " +
                   std::to_string(cell % static_cast<size_t>(columns) + 1);
        };
        for (size_t cell = 0; cell < pending.size() && stray.empty(); ++cell)
            if (pending[cell] != 0) stray = name(cell);
        // The edge of an outline glyph may touch the cell before it.
        for (const size_t cell : struck)
            if (stray.empty() && cell % static_cast<size_t>(columns) > 0 && written[cell - 1] == 0)
                stray = name(cell - 1) + ", before a changed strike";
    }
};

TEST(FrameWriter, TheCellsBesideABoldGlyphAreWrittenWithIt) {
    struct Case {
        const char* term;
        Size size;
    } cases[] = {{"xterm", {25, 80}},
                 {"xterm", {30, 100}},
                 // At 80 columns xterm-mono's bottom-right cell is pushed in by
                 // an insertion, which the watch does not follow.
                 {"xterm-mono", {30, 100}}};
    for (const Case& k : cases) {
        const char* term = k.term;
        const Size size = k.size;
        ASSERT_EQ(terminfo_use_entry(term), 1) << term;
        {
            SCOPED_TRACE(testing::Message() << term << " " << size.columns << "x" << size.rows);
            FrameWriter writer;
            writer.load(size.rows, size.columns);
            BoldWatch terminal(size.rows, size.columns);
            // The page the viewer turns: bright text on blue ending in blanks
            // of its colour, which a page change leaves as they are.
            Page page = blank_page();
            for (int c = 0; c < kScreenColumns; ++c) put(&page, 5, c, c < 40 ? '\xDB' : ' ', 0x1E);
            for (int c = 0; c < kScreenColumns; ++c) put(&page, 24, c, '\xDB', 0x0F);
            Changes random(23);
            for (int step = 0; step < 150; ++step) {
                SCOPED_TRACE(step);
                std::string bytes;
                writer.frame(page.data(), -1, -1, &bytes);
                terminal.frame(bytes);
                ASSERT_EQ(terminal.stray, "");
                for (int c = 0; c < kScreenColumns; ++c)
                    put(&page, 5, c, c < 39 - step % 30 ? 'W' : ' ', 0x1E);
                for (int i = random.below(4); i >= 0; --i) change(&page, &writer, &random);
            }
        }
    }
}

// Colours are set by number (setaf): an entry of 16 colours shows colours
// 8-15 as themselves however few colour pairs it declares.
TEST(FrameWriter, SixteenColoursWithFewPairsAreShownAsSixteen) {
    ASSERT_EQ(use_compiled_entry("zoqdox-16-colours-64-pairs",
                                 "zoqdox-16-colours-64-pairs|16 colours and 64 pairs,\n"
                                 "\tcolors#16, pairs#64, use=xterm-256color,\n"),
              1);
    const std::string bytes = frame_of(0x0C);  // light red on black
    const std::string light_red = tiparm(tigetstr("setaf"), 9);
    const std::string red = tiparm(tigetstr("setaf"), 1);
    EXPECT_LT(bytes.find(light_red), bytes.find("xxxxxxxxxx")) << bytes;
    EXPECT_EQ(bytes.find(red), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find(tigetstr("bold")), std::string::npos) << bytes;
}

// A bright foreground on an entry of 8 colours: the bright codes (SGR
// 90-97) where the terminal is known to take them, whose bold may be only a
// heavier font (kitty, mlterm, screen or xterm's entry in kitty: dark grey
// would be black); bold where nothing better is known, as on the Linux
// console, which shows bold as the bright colour.
TEST(FrameWriter, BrightColoursOnEightColourEntries) {
    struct Case {
        const char* term;
        const char* source;  // a terminfo source to compile, or nullptr
        uint8_t attribute;
        const char* foreground;
        bool bold;
    } cases[] = {
        {"xterm", nullptr, 0x08, "\x1b[90m", false},
        {"xterm", nullptr, 0x0E, "\x1b[93m", false},
        {"screen", nullptr, 0x08, "\x1b[90m", false},
        {"screen", nullptr, 0x1F, "\x1b[97m", false},
        {"mlterm", nullptr, 0x08, "\x1b[90m", false},
        {"tmux", nullptr, 0x09, "\x1b[94m", false},
        {"xterm-256color", nullptr, 0x08, "\x1b[90m", false},
        {"linux", nullptr, 0x08, "\x1b[30m", true},
        {"zoqdox-8-colours", "zoqdox-8-colours|8 colours of a terminal not known,\n\tuse=xterm,\n", 0x08,
         "\x1b[30m", true},
        {"xterm", nullptr, 0x07, "\x1b[37m", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.term << " attribute " << int{c.attribute});
        if (c.source != nullptr) {
            ASSERT_EQ(use_compiled_entry(c.term, c.source), 1);
        } else {
            ASSERT_EQ(terminfo_use_entry(c.term), 1);
        }
        const std::string bytes = frame_of(c.attribute);
        const size_t text = bytes.find("xxxxxxxxxx");
        const size_t foreground = bytes.find(c.foreground);
        EXPECT_NE(foreground, std::string::npos) << bytes;
        EXPECT_LT(foreground, text) << bytes;
        EXPECT_EQ(bytes.find(tigetstr("bold")) < text, c.bold) << bytes;
    }
}

TEST(ParameterString, ExpandsAsTiparmDoes) {
    for (const char* term : kTerminals) {
        SCOPED_TRACE(term);
        ASSERT_EQ(terminfo_use_entry(term), 1);
        for (const char* name : {"cup", "hpa", "vpa", "cuf", "ech", "csr", "dl", "ich", "setaf", "setab"}) {
            SCOPED_TRACE(name);
            if (!has(name)) continue;
            const std::string format = terminfo_without_delays(tigetstr(name));
            ParameterString parameters;
            parameters.set(format);
            for (const int p1 : {0, 1, 9, 10, 24, 79, 99, 100, 255}) {
                for (const int p2 : {0, 7, 79}) {
                    const std::string expected = tiparm(format.c_str(), p1, p2);
                    std::string got = "x";
                    parameters.append(&got, p1, p2);
                    EXPECT_EQ(got, "x" + expected) << p1 << " " << p2;
                    EXPECT_EQ(parameters.length(p1, p2), expected.size()) << p1 << " " << p2;
                }
            }
        }
    }
    ParameterString odd;
    odd.set("%p1%{2}%*%d;%%;%p2%c");  // not the common form: tiparm's own expansion
    std::string got;
    odd.append(&got, 21, 'A');
    EXPECT_EQ(got, "42;%;A");
}
