// A terminal that draws more slowly than keys come: the reader sends a frame
// only once the terminal has answered for the last one (the status request
// after each frame), so keys that come meanwhile cost no frames of their
// own, and the frame that follows the answer shows the screen of the last
// key.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/terminal/support/e2e_support.h"
#include "tests/terminal/support/pty_session.h"

using namespace e2e;

TEST(SlowTerminal, KeysThatComeWhileAFrameIsOnItsWayCostNoFramesOfTheirOwn) {
    constexpr int kPages = 8;
    PtySession reader;
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\r"));
    // Each page drawn as it is asked for: the bytes of one, and the last.
    size_t before = reader.output().size();
    for (int i = 0; i < kPages; ++i) ASSERT_TRUE(reader.press(kPgDn));
    const size_t every_page = reader.output().size() - before;
    const std::string last_page = reader.screen_dump();
    ASSERT_TRUE(reader.press(kHome));

    // Nothing is read from the terminal while the pages are asked for
    // again, as a held key repeats them: the first frame is on its way,
    // unanswered, until the waiting ends.
    before = reader.output().size();
    for (int i = 0; i < kPages; ++i) {
        reader.send(kPgDn);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    ASSERT_TRUE(reader.wait_idle());
    const size_t sent = reader.output().size() - before;
    EXPECT_LT(sent, 3 * every_page / kPages) << "the first page's frame and the last one's, not " << kPages;
    EXPECT_EQ(reader.screen_dump(), last_page);
    ASSERT_TRUE(reader.press(kEsc));
    leave_from_menu(reader);
}
