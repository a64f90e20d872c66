// The entry sequence as a whole run: what it prepares before the menu, the
// mouse driver calls it makes, its exit status, and its fatal exits.
#include "flow/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document.h"
#include "document/image_source.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"
#include "tools/image/image_builder.h"
#include "viewer/viewer.h"

namespace {

const std::string kAutodetection = "Mouse Autodetection - Please wait...";

// Leaves the menu with Esc and the closing screen with a key.
void feed_a_short_visit() {
    headless_feed(
        "\x1b"
        "x");
}

}  // namespace

TEST(EntrySequence, ShowsTheAutodetectionMessageWithTheCursorHiddenBeforeAskingTheDriver) {
    fresh_system(numbered_manual(3));
    feed_a_short_visit();
    std::string row;
    int shape = -1, column = 0;
    uint8_t attribute = 0;
    headless_on_mouse_call([&](const std::string& call) {
        if (call != "vector" || !row.empty()) return;
        row = headless_row_bytes(1);
        attribute = shown_attribute(1, 1);
        shape = con_cursor_shape();
        column = con_cursor_column();
    });
    const RunResult r = run_program();
    headless_on_mouse_call(nullptr);
    EXPECT_EQ(row, kAutodetection + std::string(80 - kAutodetection.size(), ' '));
    EXPECT_EQ(attribute, 0x07);
    EXPECT_EQ(shape, kCursorHidden);
    EXPECT_EQ(column, static_cast<int>(kAutodetection.size()) + 1);  // no line end
    EXPECT_TRUE(r.ended);
}

TEST(EntrySequence, EscOnTheMenuAndAKeyOnTheClosingScreenEndWithStatusZero) {
    fresh_system(numbered_manual(3));
    feed_a_short_visit();
    int shape_in_menu = -1;
    headless_on_read([&](size_t read) {
        if (read == 0) shape_in_menu = con_cursor_shape();
    });
    const RunResult r = run_program();
    headless_on_read(nullptr);
    EXPECT_TRUE(r.ended);
    EXPECT_FALSE(r.out_of_keys);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(shape_in_menu, kCursorHidden);
    EXPECT_EQ(con_cursor_shape(), kCursorNormal);
}

TEST(EntrySequence, CallsTheMouseDriverOnlyWhenOneAnswers) {
    struct Case {
        const char* name;
        HeadlessMouse mouse;
        uint16_t reset_ax;
        std::vector<std::string> calls;
    } cases[] = {
        {"no driver: the vector read only", HeadlessMouse::None, 0xFFFF, {"vector"}},
        {"a bare interrupt return", HeadlessMouse::BareIret, 0xFFFF, {"vector"}},
        {"a reset that finds no mouse", HeadlessMouse::Driver, 0, {"vector", "reset"}},
        {"a driver: speed 17 at start, 50 at the end",
         HeadlessMouse::Driver,
         0xFFFF,
         {"vector", "reset", "speed 17 17 17", "speed 50 50 50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system(numbered_manual(3));
        headless_set_mouse(c.mouse, c.reset_ax);
        feed_a_short_visit();
        const RunResult r = run_program();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(headless_mouse_calls(), c.calls);
    }
}

TEST(EntrySequence, ReadsTheDocumentBeforeTheMenu) {
    fresh_system(numbered_manual(3));
    // An image put in place without reading its header: the entry sequence must read it.
    static std::vector<uint8_t> image;
    ImageDiagnostic fault;
    ASSERT_TRUE(image_build(numbered_manual(30), image, fault));
    document_use_image(image.data());
    ASSERT_EQ(line_count(), 3);
    feed_a_short_visit();
    int16_t count_in_menu = 0, rows_in_menu = 0;
    headless_on_read([&](size_t read) {
        if (read != 0) return;
        count_in_menu = line_count();
        rows_in_menu = page_rows();
    });
    const RunResult r = run_program();
    headless_on_read(nullptr);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_in_menu, 30);
    EXPECT_EQ(rows_in_menu, 22);
}

TEST(EntrySequence, AWindowRecordThatCannotBeAllocatedIsAFatalExit) {
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing == 1 ? "content window" : "status window");
        fresh_system(numbered_manual(3));
        feed_a_short_visit();
        headless_fail_alloc_from(headless_allocations() + failing);
        const RunResult r = run_program();
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(headless_keys_left(), 2u);  // the menu never ran
        EXPECT_EQ(headless_row_bytes(1), "ERROR: Not enuff memory!" + std::string(56, ' '));
        EXPECT_EQ(headless_row_bytes(2), std::string(80, ' '));
        EXPECT_EQ(shown_attribute(1, 1), 0x07);
        EXPECT_EQ(con_cursor_shape(), kCursorNormal);
    }
}
