// The final screen written for real terminfo entries and read back by a
// terminal emulator: every glyph of code page 437 and every attribute comes
// out as the cell it was, and only rows up to the last visible one, each up
// to its last visible character, are written.
#include "platform/terminal/final_screen.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <vector>

#include "platform/final_rows.h"
#include "platform/platform.h"
#include "platform/terminal/terminfo.h"
#include "tests/terminal/support/vterm_cells.h"

namespace {

using Page = std::vector<uint8_t>;

Page blank_page() {
    Page page(kScreenBytes, 0);
    for (int i = 0; i < kScreenBytes; i += 2) {
        page[i] = ' ';
        page[i + 1] = 0x07;
    }
    return page;
}

void put(Page* page, int row, int column, uint8_t ch, uint8_t attribute) {
    const int at = ((row - 1) * kScreenColumns + column - 1) * 2;
    (*page)[at] = ch;
    (*page)[at + 1] = attribute;
}

// Every character in rows 1-4 (byte i at row 1 + i / 80), each cell with
// attribute i as well, so every attribute is seen on some glyph. Rows 1-3
// end in visible characters (4Fh, 9Fh, EFh); row 4 gets one at its end, so
// no row is cut short.
Page every_glyph_and_attribute() {
    Page page = blank_page();
    for (int i = 0; i < 256; ++i)
        put(&page, i / 80 + 1, i % 80 + 1, static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    put(&page, 4, 80, 'X', 0x07);
    return page;
}

struct Emulator {
    VTerm* vt = vterm_new(25, 80);
    VTermScreen* screen = nullptr;
    Emulator() {
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
    }
    ~Emulator() { vterm_free(vt); }
    void write(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c;
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &c);
        return c;
    }
};

// What a cell of the page looks like: 00h's glyph is a blank.
int shown_char(uint8_t ch) { return ch == 0x00 ? 0x20 : ch; }

}  // namespace

TEST(FinalScreen, EveryGlyphAndAttributeReadsBackOnRealTerminals) {
    struct Case {
        const char* term;
        ColourMode mode;
    } cases[] = {// xterm's and screen's entries of 8 colours: the bright ones through the bright codes
                 {"xterm-256color", ColourMode::kColours16},
                 {"xterm", ColourMode::kColours16},
                 {"linux", ColourMode::kColours8},
                 {"screen", ColourMode::kColours16}};
    const Page page = every_glyph_and_attribute();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        ASSERT_EQ(terminfo_use_entry(c.term), 1);
        EXPECT_EQ(terminfo_entry().colour_mode, c.mode);
        Emulator terminal;
        for (int row = 1; row <= 4; ++row) terminal.write(final_screen_row(page.data(), row) + "\r\n");
        for (int i = 0; i < 256; ++i) {
            SCOPED_TRACE(testing::Message() << "byte " << i);
            const VTermScreenCell cell = terminal.cell(i / 80 + 1, i % 80 + 1);
            EXPECT_EQ(vterm_cell_cp437(cell), shown_char(static_cast<uint8_t>(i)));
            EXPECT_EQ(vterm_cell_colours(cell), dos_colours(static_cast<uint8_t>(i)));
        }
    }
}

TEST(FinalScreen, RowsEndAtTheirLastVisibleCharacter) {
    ASSERT_EQ(terminfo_use_entry("xterm-256color"), 1);
    Page page = blank_page();
    EXPECT_EQ(final_rows_last(page.data()), 0);
    EXPECT_EQ(final_screen_row(page.data(), 1), "");
    put(&page, 2, 3, 'a', 0x1E);
    put(&page, 2, 10, 0xFF, 0x4F);  // blanks count as nothing, whatever their colour
    put(&page, 5, 1, 0x00, 0x70);
    put(&page, 25, 1, ' ', 0x70);
    EXPECT_EQ(final_rows_last(page.data()), 2);
    Emulator terminal;
    terminal.write("..........\r" + final_screen_row(page.data(), 2));
    EXPECT_EQ(vterm_cell_cp437(terminal.cell(1, 3)), 'a');
    EXPECT_EQ(vterm_cell_colours(terminal.cell(1, 3)), (DosColours{14, 1, false}));
    EXPECT_EQ(vterm_cell_cp437(terminal.cell(1, 4)), '.')
        << "nothing is written past the last visible character";
    put(&page, 25, 80, 0xDB, 0x07);
    EXPECT_EQ(final_rows_last(page.data()), 25);
}
