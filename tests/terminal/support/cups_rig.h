// A private print server for one test or benchmark: cupsd in the foreground
// as a child process, with its own configuration, spool and unix socket in a
// short temporary directory, and raw queues whose "capture" backend writes
// each job's bytes unchanged to a file. The process environment points
// libcups at it (CUPS_SERVER, HOME, CUPS_SERVERROOT; PRINTER and LPDEST
// unset) until stop, which puts the previous values back.
//
// Knobs of the backend, files beside a queue's output: "<out>.hold" keeps a
// job printing until the file goes; "<out>.nopaper" makes the backend report
// media-empty-error and stop the queue.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class CupsRig {
public:
    CupsRig() = default;
    CupsRig(const CupsRig&) = delete;
    CupsRig& operator=(const CupsRig&) = delete;
    ~CupsRig() { stop(); }

    // 1 when cupsd runs and answers on its socket; else 0 and *why says why.
    int start(std::string* why);
    // Ends cupsd (thawed first, SIGTERM, SIGKILL after 5 s), removes the
    // directory and restores the environment. Safe to call twice.
    void stop();
    // Ends cupsd but keeps the directory (its socket file stays behind).
    void kill_server();
    // SIGSTOP / SIGCONT: a server that accepts connections and never answers.
    void freeze();
    void thaw();

    // A raw queue on the capture backend, enabled and accepting; 1 or 0.
    int add_queue(const std::string& name, int make_default);
    std::string output_path(const std::string& queue) const;
    // IPP administration of a queue; 1 when the server said yes.
    int set_reasons(const std::string& queue, const std::vector<std::string>& reasons);
    int pause(const std::string& queue);
    int reject(const std::string& queue);
    // printer-state (3 idle, 4 processing, 5 stopped), or -1.
    int printer_state(const std::string& queue);
    // Jobs of the queue: all of them, or those not yet completed; -1 on error.
    int job_count(const std::string& queue, int not_completed_only);
    // 1 when no job of the queue is left unfinished within timeout_ms.
    int wait_idle(const std::string& queue, int timeout_ms);
    // 1 when printer-state becomes state within timeout_ms.
    int wait_state(const std::string& queue, int state, int timeout_ms);

    const std::string& dir() const { return dir_; }
    pid_t pid() const { return pid_; }

private:
    int write_files(std::string* why);
    int wait_ready(std::string* why);
    int run_tool(std::vector<std::string> argv);
    void point_environment();
    void restore_environment();

    std::string dir_;
    pid_t pid_ = -1;
    std::vector<std::pair<std::string, std::string>> saved_env_;  // name, value ("\x01" = unset)
    bool env_pointed_ = false;
};
