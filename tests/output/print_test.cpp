// Printing on the headless printer: the readiness rule over status bytes, the
// byte stream, the Ctrl-X test between lines, the boxes.
#include "output/print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/ready.h"
#include "platform/headless/headless.h"
#include "tests/output/output_support.h"
#include "tests/support/keys.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

namespace {

using Calls = std::vector<std::string>;

// The stream for the first `printed` lines "Line 0", "Line 1", ...
std::string numbered_stream(int printed) {
    std::string s = "\r";
    for (int i = 0; i < printed; ++i) s += "Line " + std::to_string(i) + "\n\r";
    return s + "\f";
}

TEST(PrinterReady, FollowsTheStatusBits) {
    struct Case {
        const char* name;
        uint8_t status, after_init;
        int16_t ready;
        Calls calls;
    } cases[] = {
        {"selected, not busy", 0x90, 0x90, 1, {"status", "init"}},
        {"busy is not looked at", 0x10, 0x10, 1, {"status", "init"}},
        {"acknowledge and unused bits are not looked at", 0x46, 0x00, 1, {"status", "init"}},
        {"time-out", 0x91, 0x90, 0, {"status"}},
        {"I/O error", 0x88, 0x90, 0, {"status"}},
        {"out of paper never initialises", 0xB0, 0x90, 0, {"status"}},
        {"I/O error after initialising", 0x90, 0x98, 0, {"status", "init"}},
        {"only bit 3 counts after initialising", 0x90, 0x21, 1, {"status", "init"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system(numbered_manual(1));
        headless_set_printer(c.status, c.after_init);
        EXPECT_EQ(printer_ready(), c.ready);
        EXPECT_EQ(headless_printer_calls(), c.calls);
    }
}

TEST(PrintDocument, SendsEveryLineAsStoredBetweenOneCrAndOneFormFeed) {
    struct Case {
        const char* name;
        std::string manual, stream;
    } cases[] = {
        {"one line", "Hello\n", "\rHello\n\r\f"},
        {"empty lines send only their line end", "AB\n\n\nC\n", "\rAB\n\r\n\r\n\rC\n\r\f"},
        {"code page 437 bytes unchanged", "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 \xe2\x94\x82x\xe2\x94\x82\n",
         "\r\xda\xc4\xbf \xb3x\xb3\n\r\f"},
        {"a full line of 80 is not cut", std::string(80, 'w') + "\n", "\r" + std::string(80, 'w') + "\n\r\f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system(c.manual);
        paint_pattern();
        const std::vector<uint8_t> before = headless_screen();
        EXPECT_TRUE(run_step(print_document).ended);
        EXPECT_EQ(headless_printer_stream(), c.stream);
        EXPECT_EQ(headless_printer_calls(), (Calls{"status", "init", "open", "close"}));
        EXPECT_EQ(headless_screen(), before);
    }
}

TEST(PrintDocument, LooksAtOneCharacterAfterEachLine) {
    struct Case {
        const char* name;
        std::string keys;
        int printed;  // lines sent before the form feed
        size_t keys_left;
    } cases[] = {
        {"Ctrl-X during the first line", "\x18", 1, 0},
        {"other keys are read and lost", "ab", 5, 0},
        {"keys are consumed one per line", "a\x18", 2, 0},
        {"a second Ctrl-X stays waiting", "\x18\x18", 1, 1},
        {"an extended key is two characters", extended_key(0x18), 2, 0},
        {"an extended key's 0 is not Ctrl-X", extended_key(';'), 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system(numbered_manual(5));
        headless_feed(c.keys);
        // The k-th read comes after exactly k + 1 lines have gone out.
        std::vector<size_t> sent_at_read;
        headless_on_read([&](size_t) { sent_at_read.push_back(headless_printer_stream().size()); });
        EXPECT_TRUE(run_step(print_document).ended);
        EXPECT_EQ(headless_printer_stream(), numbered_stream(c.printed));
        EXPECT_EQ(headless_keys_left(), c.keys_left);
        for (size_t k = 0; k < sent_at_read.size(); ++k)
            EXPECT_EQ(sent_at_read[k], numbered_stream(static_cast<int>(k) + 1).size() - 1) << "read " << k;
    }
}

// What is wrong with the one-line box over row 12, columns first..last:
// black on grey inside, its top edge (DFh) white and its bottom edge (DCh)
// dark grey on grey, the cells beside it as they were before.
std::string box_faults(int first, int last, const std::vector<uint8_t>& before) {
    std::string faults;
    const auto fault = [&](const char* what, int col) {
        faults += std::string(what) + " at column " + std::to_string(col) + "; ";
    };
    for (int col = first; col <= last; ++col) {
        if (shown_attribute(12, col) != 0x70) fault("the text's colour", col);
        if (shown_byte(11, col) != 223 || shown_attribute(11, col) != 0x7F) fault("the top edge", col);
        if (shown_byte(13, col) != 220 || shown_attribute(13, col) != 0x78) fault("the bottom edge", col);
    }
    for (const int col : {first - 1, last + 1})
        if (shown_byte(12, col) != before[static_cast<size_t>((11 * 80 + col - 1) * 2)])
            fault("a cell beside it", col);
    return faults;
}

TEST(PrintDocument, ShowsItsBoxWhileTheStreamIsOpen) {
    fresh_system(numbered_manual(3));
    paint_pattern();
    const std::vector<uint8_t> before = headless_screen();
    headless_feed("a");
    bool looked = false;
    headless_on_read([&](size_t) {
        looked = true;
        EXPECT_EQ(headless_printer_calls(), (Calls{"status", "init", "open"}));
        EXPECT_EQ(screen_text(12, 21, 59), "  Now Printing... Press [^X] to Abort  ");
        EXPECT_EQ(box_faults(21, 59, before), "");
    });
    EXPECT_TRUE(run_step(print_document).ended);
    EXPECT_TRUE(looked);
    EXPECT_EQ(headless_screen(), before);
}

TEST(PrintDocument, NotReadyShowsTheMessageAndSendsNothing) {
    struct Case {
        const char* name;
        uint8_t status, after_init;
        Calls calls;
    } cases[] = {
        {"out of paper", 0x30, 0x90, {"status"}},
        {"I/O error after initialising", 0x90, 0x08, {"status", "init"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system(numbered_manual(3));
        headless_set_printer(c.status, c.after_init);
        paint_pattern();
        const std::vector<uint8_t> before = headless_screen();
        int bells_at_pause = -1;
        headless_on_pause([&](int) {
            bells_at_pause = headless_bells();
            EXPECT_EQ(screen_text(12, 29, 50), "  Printer not ready!  ");
            EXPECT_EQ(box_faults(29, 50, before), "");
        });
        EXPECT_TRUE(run_step(print_document).ended);
        EXPECT_EQ(bells_at_pause, 1);
        EXPECT_EQ(headless_pauses(), std::vector<int>{1500});
        EXPECT_EQ(headless_printer_calls(), c.calls);
        EXPECT_EQ(headless_printer_stream(), "");
        EXPECT_EQ(headless_screen(), before);
    }
}

}  // namespace
