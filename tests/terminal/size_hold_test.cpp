// The wait while the terminal is too small, step by step: input that comes
// while it is too small is dropped, input that comes together with a resize
// to a size large enough is kept for the screen.
#include "platform/terminal/size_hold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A scripted terminal: each wake-up brings input or not, and a resize or not.
struct WakeUp {
    bool input;
    bool resize_to_fit;
};

struct Script {
    bool fits = false;
    bool resize_pending = false;
    std::vector<WakeUp> wake_ups;
    size_t next = 0;
    std::string steps;  // m message, w wait, s signals, d drop
};

Script script;

const SizeHoldSteps kSteps = {
    [] { return script.fits ? 1 : 0; },
    [] { script.steps += 'm'; },
    [] {
        script.steps += 'w';
        const WakeUp w = script.wake_ups.at(script.next++);
        script.resize_pending = w.resize_to_fit;
        return w.input ? 1 : 0;
    },
    [] {
        script.steps += 's';
        if (script.resize_pending) script.fits = true;
        script.resize_pending = false;
    },
    [] { script.steps += 'd'; },
};

void run(std::vector<WakeUp> wake_ups) {
    script = Script{};
    script.wake_ups = std::move(wake_ups);
    size_hold(kSteps);
}

}  // namespace

size_t count(char step) {
    return static_cast<size_t>(std::count(script.steps.begin(), script.steps.end(), step));
}

TEST(SizeHold, InputThatComesWithAResizeToALargeEnoughSizeIsKept) {
    run({{true, false}, {true, true}});
    EXPECT_EQ(count('d'), 1u) << "only the input of the first wake-up is dropped: " << script.steps;
    EXPECT_EQ(script.next, 2u);
    EXPECT_TRUE(script.fits);
}

TEST(SizeHold, InputWhileTooSmallIsDroppedAndTheMessageStays) {
    run({{true, false}, {false, false}, {true, false}, {false, true}});
    EXPECT_EQ(count('d'), 2u) << script.steps;
    EXPECT_EQ(count('m'), 4u) << script.steps;
}

TEST(SizeHold, ALargeEnoughTerminalDoesNotWait) {
    script = Script{};
    script.fits = true;
    size_hold(kSteps);
    EXPECT_EQ(script.steps, "");
}
