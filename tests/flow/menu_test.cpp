// The menu's highlight and keys, and the closing sequence.
#include "flow/menu.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/golden.h"
#include "tests/support/keys.h"
#include "tests/support/menu_layout.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

namespace {

// A whole run with keys; the screen as the program is about to read each key byte.
struct MenuRun {
    std::map<size_t, ScreenBytes> screen;
    RunResult result;
};

MenuRun run_with_keys(const std::string& keys) {
    fresh_system(numbered_manual(60));
    MenuRun run;
    headless_feed(keys);
    headless_on_read([&run](size_t read) { run.screen[read] = headless_screen(); });
    run.result = run_program();
    headless_on_read({});
    return run;
}

// The three runs of choice row 17 + choice, as the highlight paints them.
::testing::AssertionResult choice_looks(const ScreenBytes& s, int choice, bool selected) {
    return screen_shows(s, menu_choice_row(choice, selected));
}

}  // namespace

TEST(MenuHighlight, UpAndDownEachToggleTheChoice) {
    struct Case {
        const char* name;
        std::string keys;
        int choice;
    } cases[] = {
        {"first state", "", 0},
        {"Down", key(kKeyDown), 1},
        {"Up", key(kKeyUp), 1},
        {"Down twice", key(kKeyDown) + key(kKeyDown), 0},
        {"Up twice", key(kKeyUp) + key(kKeyUp), 0},
        {"Down, Up", key(kKeyDown) + key(kKeyUp), 0},
        {"Up three times", repeat(key(kKeyUp), 3), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuRun run = run_with_keys(c.keys + "\x1bx");
        const ScreenBytes& s = run.screen.at(c.keys.size());
        EXPECT_TRUE(choice_looks(s, c.choice, true));
        // Row 18 shows the unselected look of the picture until it is painted.
        if (c.keys.empty()) continue;
        EXPECT_TRUE(choice_looks(s, 1 - c.choice, false));
    }
}

TEST(MenuHighlight, OtherKeysChangeNothing) {
    const std::string others = std::string("aZ hHpP\t\n\b") + key(kKeyF1) + key(kKeyF2) + key(kKeyLeft) +
                               key(kKeyRight) + key(kKeyHome) + key(kKeyPgDn) + key(kKeyEnd) +
                               extended_key(0x44) /* F10 */ + "\xB4" /* ordinary 180 */;
    for (const std::string& before : {std::string(), key(kKeyDown)}) {
        SCOPED_TRACE(before.empty() ? "on the first choice" : "on the second choice");
        const MenuRun run = run_with_keys(before + others + "\x1bx");
        ASSERT_TRUE(run.result.ended);
        const ScreenBytes& first = run.screen.at(before.size());
        for (size_t i = before.size(); i <= before.size() + others.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(same_screen(run.screen.at(i), first));
        }
    }
}

TEST(MenuHighlight, TheSameChoiceAndScreenAfterTheViewerReturns) {
    for (const std::string& before : {std::string(), key(kKeyDown) + key(kKeyUp)}) {
        SCOPED_TRACE(before.empty() ? "straight in" : "after a round of the highlight");
        const MenuRun run = run_with_keys(before + "\r" + key(kKeyPgDn) + "\x1b" + "\x1bx");
        const ScreenBytes& on_enter = run.screen.at(before.size());
        const ScreenBytes& back = run.screen.at(before.size() + 4);
        EXPECT_TRUE(choice_looks(back, 0, true));
        EXPECT_TRUE(same_screen(back, on_enter));
    }
}

TEST(MenuEsc, EndsTheMenuWhicheverChoiceIsHighlighted) {
    for (const std::string& before : {std::string(), key(kKeyDown)}) {
        SCOPED_TRACE(before.empty() ? "first choice" : "second choice");
        const MenuRun run = run_with_keys(before + "\x1b" + "x");
        EXPECT_TRUE(run.result.ended);
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(headless_keys_left(), 0u);
    }
}

TEST(ClosingScreen, AnyKeyEndsItWithTheFarewellLine) {
    for (const std::string& last : {std::string("x"), key(kKeyF1), key(kKeyUp), std::string("\x1b")}) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(static_cast<uint8_t>(last.back())));
        const MenuRun run = run_with_keys("\x1b" + last);
        ASSERT_TRUE(run.result.ended);
        EXPECT_EQ(run.result.status, 0);
        const ScreenBytes s = headless_screen();
        EXPECT_TRUE(screen_shows(s, farewell_line(1)));
        EXPECT_TRUE(screen_holds(s, 1, 35, std::string(46, ' '), 0x07));
        for (int r = 2; r <= 25; ++r) EXPECT_TRUE(screen_holds(s, r, 1, std::string(80, ' '), 0x07)) << r;
        EXPECT_EQ(con_cursor_shape(), kCursorNormal);
        EXPECT_EQ(con_cursor_column(), 1);
        EXPECT_EQ(con_cursor_row(), 1);
    }
}

TEST(ClosingScreen, TheCursorStaysHiddenUntilTheKeyAndTheSpeedIsSetLast) {
    fresh_system(numbered_manual(3));
    headless_set_mouse(HeadlessMouse::Driver);
    headless_feed("\x1bx");
    std::vector<int> shapes;  // at each key read: the menu's, the closing screen's
    headless_on_read([&](size_t) { shapes.push_back(con_cursor_shape()); });
    std::string row_at_speed;
    headless_on_mouse_call([&](const std::string& call) {
        if (call == "speed 50 50 50") row_at_speed = headless_row_bytes(1);
    });
    const RunResult r = run_program();
    headless_on_read({});
    headless_on_mouse_call({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(shapes, (std::vector<int>{kCursorHidden, kCursorHidden}));
    EXPECT_EQ(row_at_speed, "Thanks for choosing ZOQ/Quelbrand!" + std::string(46, ' '));
    EXPECT_EQ(headless_mouse_calls().back(), "speed 50 50 50");
}
