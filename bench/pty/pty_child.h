// A program run in an 80x25 pseudo-terminal, as a terminal would run it:
// everything it writes is read and counted, keys are sent as the terminal's
// byte sequences, and "the program is done with a key" is told from the
// process itself (every thread asleep, no processor time used across a quiet
// spell, nothing more written), never from a fixed delay.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct PtyChild {
    pid_t pid = -1;
    int master = -1;
    std::string output;  // everything written so far
    bool exited = false;
    uint64_t cpu_at_send = 0;  // processor time just before the last keys went in
    // Monotonic clock readings in nanoseconds (pty_now_ns): just before the
    // fork, just before the last keys went in, when the latest bytes were
    // read (which is when they reached the terminal) and when the first bytes
    // of the last pty_settle were.
    int64_t spawned_ns = 0, sent_ns = 0, last_byte_ns = 0, first_byte_ns = 0;
};

// Starts argv[0] (a path) with exactly the environment env; 1 on success.
int pty_spawn(PtyChild& child, const std::vector<std::string>& argv, const std::vector<std::string>& env);
void pty_send(PtyChild& child, const std::string& bytes);
// Reads until the program is quiet again; returns the bytes read. With
// need_output set, quiet only counts once something was written (start-up).
size_t pty_settle(PtyChild& child, bool need_output);
// Processor time of all the program's threads so far, in nanoseconds.
uint64_t pty_cpu_ns(const PtyChild& child);
// The monotonic clock in nanoseconds.
int64_t pty_now_ns();
// A memory figure of the program in KiB from /proc/PID/status, named by its
// field ("VmHWM", the peak resident size; "RssAnon", the resident memory of
// its own, not mapped from files); -1 when /proc cannot tell.
long pty_status_kib(const PtyChild& child, const std::string& field);
// Sends the keys that end it, one at a time, each once the program is quiet
// (an Esc is told from the start of a key sequence only by what follows
// it), reads until it exits (or kills it after a few seconds of no
// progress); returns its exit status, or -1 when killed.
int pty_finish(PtyChild& child, const std::vector<std::string>& quit_keys);
