// The terminal reader built with F3 planted in the viewer's table
// (cmake/test_readers.cmake): F3, typed as the terminal sends it, opens the search
// as F1 does, with no change to the terminal backend.
#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

namespace {

// The terminal's cells as the golden screens hold them.
ScreenBytes cells(const PtySession& reader) {
    ScreenBytes out;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const int byte = reader.cell_byte(row, column);
            const DosColours c = reader.cell_colours(row, column);
            out.push_back(static_cast<uint8_t>(byte < 0 ? '?' : byte));
            out.push_back(static_cast<uint8_t>(c.fg | (c.bg << 4) | (c.blink ? 0x80 : 0)));
        }
    }
    return out;
}

}  // namespace

TEST(PlantedKeyOnTerminal, F3OpensTheSearchAsItsTableSays) {
    PtySession reader(PtyOptions().with_program(ZOQDOX_BINARY_DIR "/tests/zoqdox-planted"));
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    ASSERT_TRUE(reader.press("\x1bOR"));  // F3 in xterm's keypad mode
    EXPECT_TRUE(golden_screen_matches("planted_f3_dialog", cells(reader)));
    ASSERT_TRUE(reader.press("\x1b"));
    ASSERT_TRUE(reader.press("\x1b"));
    leave_from_menu(reader);
    EXPECT_EQ(reader.exit_status(), 0);
}
