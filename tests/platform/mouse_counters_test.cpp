// The wheel's turns as the web page and the Windows console count them: whole
// notches queued, the part of one kept, and any delta (a script's 1e20, NaN)
// clamped before it is counted, so that it costs no more than the queue holds.
#include "platform/mouse_counters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The notches queued, read back as the driver's reads: +1 down, -1 up.
std::vector<int> read_notches() {
    std::vector<int> notches;
    while (mouse_counters_waiting() == 1) {
        int16_t horizontal = 0;
        int16_t vertical = 0;
        mouse_counters_read(&horizontal, &vertical);
        notches.push_back(vertical);
    }
    return notches;
}

}  // namespace

TEST(MouseCounters, WheelTurnsBecomeBoundedNotches) {
    constexpr double kHuge = 1e20;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> deltas;
        std::vector<int> notches;
        int last_turned;  // what the last turn returned
    } cases[] = {
        {"a notch down", {100}, {1}, 1},
        {"two and a half notches up, the half kept", {-250, -50}, {-1, -1, -1}, 1},
        {"a trackpad's small deltas add up", {30, 30, 30}, {}, 0},
        {"and make a notch once they reach one", {30, 30, 30, 30}, {1}, 1},
        {"turning back takes from the part kept", {60, -60, 60, 60}, {1}, 1},
        {"NaN and infinities are no turn", {nan, inf, -inf, 50, 50}, {1}, 1},
        {"1e20 down fills the queue and no more", {kHuge}, std::vector<int>(256, 1), 1},
        {"1e20 up likewise", {-kHuge}, std::vector<int>(256, -1), 1},
        {"the largest double twice", {1.7e308, 1.7e308}, std::vector<int>(256, 1), 1},
        {"a full queue takes no more", {kHuge, -kHuge, 100}, std::vector<int>(256, 1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse_counters_reset();
        double rest = 0;
        int turned = -1;
        for (const double delta : c.deltas) {
            turned = mouse_counters_turn(&rest, delta, 100);
            EXPECT_LT(std::fabs(rest), 100.0);
        }
        EXPECT_EQ(turned, c.last_turned);
        EXPECT_EQ(read_notches(), c.notches);
    }
}
