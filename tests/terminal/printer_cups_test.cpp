// The terminal backend's printer against a real print server: a private
// cupsd per test with a raw queue that captures each job's bytes. The stream
// is driven through lpt_open/lpt_write/lpt_close with the writes printing
// makes (a line, then its LF CR; an empty line as a write of nothing, which
// must not end the job); the status through lpt_status and the system's own
// printer_ready.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "output/ready.h"
#include "platform/identity.h"
#include "platform/platform.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/cups_library.h"
#include "tests/terminal/support/cups_rig.h"

namespace {

using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

const char* const kQueue = "dox";

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What printing writes, stopping after line abort_after (-1: never); the
// result of every call and the stream it stands for.
struct Sent {
    int open = 0, writes_ok = 1, close = 0;
    std::string stream;
};

Sent send_like_printing(const Lines& lines, int abort_after = -1) {
    Sent s;
    auto write = [&](const std::string& bytes) {
        s.writes_ok &= lpt_write(bytes.data(), bytes.size());
        s.stream += bytes;
    };
    s.open = lpt_open();
    write("\r");
    for (size_t i = 0; i < lines.size(); ++i) {
        write(lines[i]);
        write("\n\r");
        if (static_cast<int>(i) == abort_after) break;
    }
    write("\f");
    s.close = lpt_close();
    return s;
}

// Lines of 0-79 bytes cycling through 20h-FFh.
Lines long_document(int count) {
    Lines lines;
    int byte = 0x20;
    for (int i = 0; i < count; ++i) {
        std::string line;
        for (int n = 0; n < i % 80; ++n) {
            line += static_cast<char>(byte);
            byte = byte == 0xFF ? 0x20 : byte + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

class PrinterCups : public testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/sbin/cupsd", X_OK) != 0)
            GTEST_SKIP() << "no /usr/sbin/cupsd: the print server (cups-daemon) is not installed";
        restart();
    }
    void restart() {
        rig_.stop();
        std::string why;
        ASSERT_EQ(rig_.start(&why), 1) << why;
    }
    CupsRig rig_;
};

TEST_F(PrinterCups, TheJobHoldsTheStreamByteForByte) {
    const Lines mixed = {"AB", "", "\xda\xc4\xbf \xb3x\xb3", "", "", "\x80\x9a\xe1\xfe\xff tail", "last"};
    struct Case {
        const char* name;
        Lines lines;
        int abort_after;
    } cases[] = {
        {"empty lines and bytes above 127", mixed, -1},
        {"Ctrl-X after the third line", mixed, 2},
        {"700 lines, past libcups' buffer", long_document(700), -1},
        {"no lines", {}, -1},
    };
    ASSERT_EQ(rig_.add_queue(kQueue, 1), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(rig_.output_path(kQueue).c_str());
        const Sent sent = send_like_printing(c.lines, c.abort_after);
        EXPECT_EQ(sent.open, 1);
        EXPECT_EQ(sent.writes_ok, 1);
        EXPECT_EQ(sent.close, 1);
        ASSERT_EQ(rig_.wait_idle(kQueue, 5000), 1);
        EXPECT_EQ(file_bytes(rig_.output_path(kQueue)), sent.stream);
    }
}

TEST_F(PrinterCups, TheJobIsNamedAfterTheReader) {
    ASSERT_EQ(rig_.add_queue(kQueue, 1), 1);
    const Sent sent = send_like_printing({"one line"});
    ASSERT_EQ(sent.close, 1);
    ASSERT_EQ(rig_.wait_idle(kQueue, 5000), 1);
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(jobs[0].title, kIdentityTitle);
    cupsFreeJobs(count, jobs);
}

TEST_F(PrinterCups, TheStatusByteFollowsTheDefaultDestination) {
    struct Case {
        const char* name;
        std::function<int(CupsRig&)> make;  // 1 when the state was made
        uint8_t status;
        int16_t ready;
    } cases[] = {
        {"no queue at all", [](CupsRig&) { return 1; }, 0x01, 0},
        {"a queue but no default", [](CupsRig& r) { return r.add_queue(kQueue, 0); }, 0x01, 0},
        {"an idle default", [](CupsRig& r) { return r.add_queue(kQueue, 1); }, 0x90, 1},
        {"disabled", [](CupsRig& r) { return r.add_queue(kQueue, 1) & r.pause(kQueue); }, 0x08, 0},
        {"not accepting jobs", [](CupsRig& r) { return r.add_queue(kQueue, 1) & r.reject(kQueue); }, 0x08, 0},
        {"out of paper",
         [](CupsRig& r) { return r.add_queue(kQueue, 1) & r.set_reasons(kQueue, {"media-empty-error"}); },
         0x30, 0},
        {"paper needed",
         [](CupsRig& r) { return r.add_queue(kQueue, 1) & r.set_reasons(kQueue, {"media-needed-warning"}); },
         0x30, 0},
        {"out of paper and disabled",
         [](CupsRig& r) {
             return r.add_queue(kQueue, 1) & r.set_reasons(kQueue, {"toner-low", "media-empty"}) &
                    r.pause(kQueue);
         },
         0x38, 0},
        {"other reasons leave it ready",
         [](CupsRig& r) { return r.add_queue(kQueue, 1) & r.set_reasons(kQueue, {"toner-low-warning"}); },
         0x90, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_EQ(c.make(rig_), 1);
        EXPECT_EQ(lpt_status(), c.status);
        EXPECT_EQ(lpt_initialise(), c.status);
        EXPECT_EQ(printer_ready(), c.ready);
        // A look-up never makes a job (with no queue there is none to ask).
        EXPECT_EQ(rig_.job_count(kQueue, 0), std::string(c.name) == "no queue at all" ? -1 : 0);
    }
}

TEST_F(PrinterCups, APrintingQueueIsBusyButReady) {
    ASSERT_EQ(rig_.add_queue(kQueue, 1), 1);
    const std::string hold = rig_.output_path(kQueue) + ".hold";
    std::ofstream(hold).put('x');
    const Sent sent = send_like_printing({"first", "second"});
    ASSERT_EQ(sent.close, 1);
    ASSERT_EQ(rig_.wait_state(kQueue, 4, 5000), 1);
    EXPECT_EQ(lpt_status(), 0x10);
    EXPECT_EQ(printer_ready(), 1);
    std::remove(hold.c_str());
    ASSERT_EQ(rig_.wait_idle(kQueue, 5000), 1);
    EXPECT_EQ(file_bytes(rig_.output_path(kQueue)), sent.stream);
}

TEST_F(PrinterCups, AServerThatIsGoneOrHungIsNotReadyWithinABound) {
    struct Case {
        const char* name;
        std::function<void(CupsRig&)> make;
    } cases[] = {
        {"stopped", [](CupsRig& r) { r.kill_server(); }},
        {"hung", [](CupsRig& r) { r.freeze(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_EQ(rig_.add_queue(kQueue, 1), 1);
        c.make(rig_);
        auto start = Clock::now();
        EXPECT_EQ(lpt_status(), 0x01);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        start = Clock::now();
        EXPECT_EQ(printer_ready(), 0);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        rig_.thaw();
    }
}

TEST_F(PrinterCups, AStreamWithoutAPrinterFailsAndSendsNothing) {
    ASSERT_EQ(rig_.add_queue(kQueue, 0), 1);
    const Sent sent = send_like_printing({"a", "b"});
    EXPECT_EQ(sent.open, 0);
    EXPECT_EQ(sent.writes_ok, 0);
    EXPECT_EQ(sent.close, 0);
    EXPECT_EQ(rig_.job_count(kQueue, 0), 0);
}

TEST_F(PrinterCups, AServerThatEndsDuringTheJobFailsTheStreamWithinABound) {
    ASSERT_EQ(rig_.add_queue(kQueue, 1), 1);
    ASSERT_EQ(lpt_open(), 1);
    EXPECT_EQ(lpt_write("\rfirst\n\r", 8), 1);
    const auto start = Clock::now();
    rig_.kill_server();
    int last = 1;
    for (int i = 0; i < 2000 && last == 1; ++i) last = lpt_write("more of the document\n\r", 22);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(lpt_close(), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

// The print server freezes while the job is open (SIGSTOP: it takes the
// connection's bytes and never answers). Keys typed while the reader waits
// for it are read as they come: an Esc and the key after it stay two keys,
// in order, and a Ctrl-X gives the job up at once instead of when the
// waits for the server's answers run out (seconds).
TEST_F(PrinterCups, ACtrlXTypedWhileTheServerIsSilentGivesTheJobUpAndTheKeysStayInOrder) {
    ASSERT_EQ(rig_.add_queue(kQueue, 1), 1);
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    input_start(keyboard[0], KeyTable{});
    printer_watch_terminal([] {
        input_pump();
        input_settle();
        return input_key_queued(0x18);
    });
    ASSERT_EQ(lpt_open(), 1);
    EXPECT_EQ(lpt_write("\rfirst\n\r", 8), 1);
    rig_.freeze();
    std::thread typist([&] {
        for (const char* key : {"\x1b", "a", "\x18"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_EQ(write(keyboard[1], key, 1), 1);
        }
    });
    const auto start = Clock::now();
    EXPECT_EQ(lpt_close(), 0) << "the job was given up";
    const auto took = Clock::now() - start;
    typist.join();
    EXPECT_LT(took, std::chrono::milliseconds(1200)) << "Ctrl-X came at 450 ms";
    input_pump();
    input_settle();
    std::vector<int> keys;
    while (input_key_waiting() == 1) keys.push_back(input_next_key());
    EXPECT_EQ(keys, (std::vector<int>{0x1b, 'a', 0x18}));
    rig_.thaw();
    printer_watch_terminal(nullptr);
    input_start(-1, KeyTable{});
    close(keyboard[0]);
    close(keyboard[1]);
}

// libcups is loaded at the first look-up; when it cannot be, there is no
// print service to the reader, however ready the printer: the time-out, no
// job, nothing sent. Once it can be, printing is as ever.
TEST_F(PrinterCups, WithoutThePrintLibraryThePrinterIsNotReady) {
    ASSERT_EQ(rig_.add_queue(kQueue, 1), 1);
    cups_library_use("/nonexistent/libcups.so.2");
    EXPECT_EQ(lpt_status(), 0x01);
    EXPECT_EQ(lpt_initialise(), 0x01);
    EXPECT_EQ(printer_ready(), 0);
    const Sent refused = send_like_printing({"a", "b"});
    EXPECT_EQ(refused.open, 0);
    EXPECT_EQ(refused.writes_ok, 0);
    EXPECT_EQ(refused.close, 0);
    EXPECT_EQ(rig_.job_count(kQueue, 0), 0);

    cups_library_use(nullptr);
    EXPECT_EQ(lpt_status(), 0x90);
    const Sent sent = send_like_printing({"a", "b"});
    EXPECT_EQ(sent.close, 1);
    ASSERT_EQ(rig_.wait_idle(kQueue, 5000), 1);
    EXPECT_EQ(file_bytes(rig_.output_path(kQueue)), sent.stream);
}

}  // namespace
