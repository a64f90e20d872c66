// Real terminals on a virtual X display: an Xvfb server for one test, the
// programs started on it (a terminal, xdotool), each in a process group of
// its own, and the terminal's pseudo-terminal read from outside.
//
// Typical use:
//   XDisplay display;
//   if (!display.started()) FAIL() << "Xvfb did not start";
//   const pid_t window = display.start({urxvt, "-e", "/bin/sh", "-c", "..."});
//   display.run({xdotool, "mousemove", "240", "100"});
//   x_end(window);
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// The program's full path on PATH, "" where it is not installed.
std::string x_program(const std::string& name);

class XDisplay {
public:
    // Starts Xvfb (one screen of 1024x768) and waits until it is ready.
    XDisplay();
    // Ends the server and every program started on it still running.
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool started() const { return !name_.empty(); }
    // ":N".
    const std::string& name() const { return name_; }
    // Starts words[0] with DISPLAY, a PATH of /usr/bin:/bin, HOME and
    // LANG=C.UTF-8 in its environment (plus environment), its standard
    // streams on /dev/null; returns its pid, which leads its process group.
    pid_t start(std::vector<std::string> words, const std::vector<std::string>& environment = {});
    // start, then waits for its end: its exit status, -1 when it did not end
    // within timeout_ms (it is killed then).
    int run(std::vector<std::string> words, int timeout_ms = 10000);
    // A folder of the test's own (HOME), removed with the display.
    const std::string& folder() const { return folder_; }

private:
    pid_t server_ = -1;
    std::string name_;
    std::string folder_;
    std::vector<pid_t> started_;
};

// Kills the process group pid leads and reaps pid.
void x_end(pid_t pid);
// Polls done every 20 ms until it holds (true) or timeout_ms pass (false).
bool x_until(const std::function<bool()>& done, int timeout_ms);
// The rows and columns of the terminal that process pid has as its
// standard input; false where it cannot be read.
bool x_terminal_size(pid_t pid, int* rows, int* columns);
