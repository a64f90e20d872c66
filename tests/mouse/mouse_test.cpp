// The mouse driver: detection in its three tests, the speed at start and at
// exit, motion read as one step, and the viewer's reader that prefers motion.
#include "mouse/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/headless.h"
#include "tests/support/keys.h"
#include "tests/support/system.h"
#include "tests/viewer/visit.h"
#include "viewer/viewer.h"

namespace {

using Calls = std::vector<std::string>;

struct Driver {
    const char* name;
    HeadlessMouse kind;
    uint16_t reset_ax;
    int16_t found;
    Calls detect_calls;
};

const Driver kDrivers[] = {
    {"no driver: vector 0000:0000", HeadlessMouse::None, 0xFFFF, 0, {"vector"}},
    {"vector at a bare interrupt return", HeadlessMouse::BareIret, 0xFFFF, 0, {"vector"}},
    {"driver whose reset says no mouse", HeadlessMouse::Driver, 0x0000, 0, {"vector", "reset"}},
    {"driver", HeadlessMouse::Driver, 0xFFFF, 1, {"vector", "reset"}},
};

long count(const Calls& calls, const std::string& call) {
    return std::count(calls.begin(), calls.end(), call);
}

}  // namespace

TEST(MouseDetect, TestsTheVectorThenTheStubThenResets) {
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        fresh_system();
        headless_set_mouse(d.kind, d.reset_ax);
        EXPECT_EQ(mouse_detect(), d.found);
        EXPECT_EQ(headless_mouse_calls(), d.detect_calls);
    }
}

TEST(MouseAutodetect, PrintsItsMessageAndSetsSpeed17OnlyWithADriver) {
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        fresh_system();
        headless_set_mouse(d.kind, d.reset_ax);
        mouse_autodetect();
        EXPECT_EQ(headless_row_bytes(1).substr(0, 37), "Mouse Autodetection - Please wait... ");
        EXPECT_EQ(mouse_present(), d.found);
        Calls expected = d.detect_calls;
        if (d.found == 1) expected.emplace_back("speed 17 17 17");
        EXPECT_EQ(headless_mouse_calls(), expected);
    }
}

// A whole run that visits the viewer and scrolls in it.
TEST(MouseWholeRun, CallsTheDriverOnlyWhenOneAnswered) {
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        VisitHooks hooks;
        hooks.setup = [&] { headless_set_mouse(d.kind, d.reset_ax); };
        const Visit v = visit_viewer(numbered_manual(100), key(kKeyDown) + key(kKeyPgDn), hooks);
        ASSERT_TRUE(v.run.ended);
        const Calls& calls = headless_mouse_calls();
        if (d.found == 0) {
            EXPECT_EQ(calls, d.detect_calls);
            continue;
        }
        ASSERT_GE(calls.size(), 5u);
        EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3), (Calls{"vector", "reset", "speed 17 17 17"}));
        EXPECT_EQ(calls.back(), "speed 50 50 50");
        EXPECT_EQ(count(calls, "motion") + 4, static_cast<long>(calls.size()));
    }
}

TEST(MouseVerticalMotion, OnlyTheSignOfTheVerticalCountMatters) {
    struct Case {
        const char* name;
        int16_t horizontal, vertical, direction;
    } cases[] = {
        {"down by one", 0, 1, kMotionDown},         {"up by one", 0, -1, kMotionUp},
        {"down by 500", 0, 500, kMotionDown},       {"up by 500", 0, -500, kMotionUp},
        {"down and sideways", -40, 2, kMotionDown}, {"sideways only", 30, 0, kMotionNone},
        {"no motion", 0, 0, kMotionNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        headless_set_mouse(HeadlessMouse::Driver);
        headless_queue_motion(c.horizontal, c.vertical);
        int16_t direction = -1;
        mouse_vertical_motion(&direction);
        EXPECT_EQ(direction, c.direction);
        // The read cleared the counters.
        mouse_vertical_motion(&direction);
        EXPECT_EQ(direction, kMotionNone);
    }
}

TEST(ViewerReadKey, TurnsMotionIntoStepsBeforeWaitingKeys) {
    fresh_system();
    headless_set_mouse(HeadlessMouse::Driver);
    mouse_autodetect();
    headless_feed(std::string("a") + key(kKeyPgDn));
    headless_queue_motion(0, 5);
    headless_queue_motion(3, -2);
    EXPECT_EQ(viewer_read_key(), kKeyDown);
    EXPECT_EQ(viewer_read_key(), kKeyUp);
    EXPECT_EQ(viewer_read_key(), 'a');
    EXPECT_EQ(viewer_read_key(), kKeyPgDn);
}

TEST(ViewerReadKey, WithoutAMouseReadsKeysAndNeverTheDriver) {
    fresh_system();
    mouse_autodetect();
    headless_queue_motion(0, 5);
    headless_feed(std::string("\xB5") + key(kKeyF1));
    EXPECT_EQ(viewer_read_key(), 181);  // the ordinary character 181, as PgDn's code
    EXPECT_EQ(viewer_read_key(), kKeyF1);
    EXPECT_EQ(headless_mouse_calls(), Calls{"vector"});
}

TEST(ViewerReadKey, WaitsForInputWhenNothingIsWaiting) {
    fresh_system();
    headless_set_mouse(HeadlessMouse::Driver);
    mouse_autodetect();
    // The headless backend ends the run where a real one would block.
    const RunResult r = run_step([] { viewer_read_key(); });
    EXPECT_TRUE(r.out_of_keys);
    EXPECT_EQ(count(headless_mouse_calls(), "motion"), 1);
}

TEST(ViewerMouse, MotionScrollsByOneLinePerReadAndMenuMotionCountsToo) {
    VisitHooks hooks;
    hooks.setup = [] {
        headless_set_mouse(HeadlessMouse::Driver);
        headless_queue_motion(0, 9);  // made while the menu was shown
        headless_queue_motion(0, 300);
        headless_queue_motion(0, 1);
        headless_queue_motion(0, -4);
    };
    const Visit v = visit_viewer(numbered_manual(100), key(kKeyPgDn), hooks);
    // Three down, one up, then PgDn: 2 + 22.
    EXPECT_EQ(v.top_line.at(0), 2);
    EXPECT_EQ(v.last_top_line(), 24);
}
