// The printer of the terminal backend: the default destination of the print
// service (CUPS), reached through libcups.
//
// Status byte (bits 0 time-out, 3 I/O error, 4 selected, 5 out of paper,
// 7 not busy), from the destination's state:
//   no print service, or no default destination       01h
//   stopped, or not accepting jobs                      08h
//   media-empty / media-needed among the state reasons  30h (38h when also
//                                                        stopped or rejecting)
//   processing                                          10h
//   idle, anything else                                 90h
// Initialising is a fresh look-up. The printer stream is one raw job whose
// document is written as the system writes it, each write sent on before
// the call returns.
//
// Every look-up has a connection of its own with a timeout, never libcups'
// default connection, which has none: a hung print server then costs about
// a second (libcups waits a fixed second for "100 Continue" on top of the
// timeout) instead of a minute. Nothing here writes to the terminal, but
// the waits for the server read it: libcups hands back every 50 ms of
// silence, when the keys typed meanwhile are read (in the order and with
// the pauses they were typed with, so an Esc and the key after it stay two
// keys) and the signals are acted on. A Ctrl-X typed while a job waits for
// a silent server gives the job up at once: it is not finished, nor
// cancelled by another request (which a silent server would make wait a
// second more); the closed connection leaves it unfinished on the server.
// The Ctrl-X itself stays for the system to read.
//
// libcups is loaded at the first call (cups_library.h); when it cannot be,
// there is no print service: the status is the time-out and no job opens.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/identity.h"
#include "platform/platform.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/cups_library.h"

namespace {

constexpr int kConnectMs = 1000;
constexpr double kLookUpTimeout = 0.25;  // seconds
constexpr double kJobTimeout = 2.0;
constexpr double kSilence = 0.05;  // seconds between two looks at the terminal while the server is silent

struct PrintJob {
    http_t* http = nullptr;  // open from lpt_open to lpt_close
    std::string destination;
    int id = 0;
    bool failed = false;      // a write failed: the rest is not sent
    bool abandoned = false;   // given up by a Ctrl-X: the server is not asked again
    bool unanswered = false;  // a wait for the server ran out
};

PrintJob job;
const CupsLibrary* cups = nullptr;  // set by have_cups before any use

// 1 when libcups is loaded (loading it the first time).
int have_cups() {
    cups = cups_library();
    return cups != nullptr ? 1 : 0;
}

double now_s() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The end of the wait for the server's current answer.
double deadline = 0;
int (*look_at_terminal)() = nullptr;  // see printer_watch_terminal

// Called by libcups after each spell of silence: 1 to wait on.
int keep_waiting(http_t*, void*) {
    const int ctrl_x = look_at_terminal != nullptr ? look_at_terminal() : 0;
    if (job.http != nullptr && ctrl_x == 1) {
        job.abandoned = true;
        job.failed = true;
        return 0;
    }
    if (now_s() < deadline) return 1;
    if (job.http != nullptr) job.unanswered = true;
    return 0;
}

// Each request to the server is given timeout seconds from now.
void wait_at_most(double timeout) { deadline = now_s() + timeout; }

// No password is ever asked for: libcups' own prompt would read the terminal.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

http_t* connect_bounded(double timeout) {
    cups->set_password_cb2(no_password, nullptr);
    http_t* http = cups->connect2(cups->server(), cups->port(), nullptr, AF_UNSPEC, cups->encryption(), 1,
                                  kConnectMs, nullptr);
    if (http != nullptr) cups->set_timeout(http, kSilence, keep_waiting, nullptr);
    wait_at_most(timeout);
    return http;
}

const char* dest_option(const cups_dest_t* dest, const char* name) {
    return cups->get_option(name, dest->num_options, dest->options);
}

// 1 when the keyword is media-empty or media-needed, bare or with one of
// the severity suffixes.
int paper_keyword(const std::string& keyword) {
    for (const char* base : {"media-empty", "media-needed"}) {
        if (keyword.rfind(base, 0) != 0) continue;
        const std::string rest = keyword.substr(std::strlen(base));
        if (rest.empty() || rest == "-error" || rest == "-warning" || rest == "-report") return 1;
    }
    return 0;
}

// 1 when the comma-separated printer-state-reasons say paper is out or needed.
int paper_missing(const char* reasons) {
    if (reasons == nullptr) return 0;
    const std::string all = reasons;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(',', start);
        if (end == std::string::npos) end = all.size();
        if (paper_keyword(all.substr(start, end - start)) == 1) return 1;
        start = end + 1;
    }
    return 0;
}

uint8_t dest_status(const cups_dest_t* dest) {
    const char* state_text = dest_option(dest, "printer-state");
    const int state = state_text != nullptr ? std::atoi(state_text) : IPP_PSTATE_IDLE;
    const char* accepting = dest_option(dest, "printer-is-accepting-jobs");
    const bool halted =
        state == IPP_PSTATE_STOPPED || (accepting != nullptr && std::strcmp(accepting, "false") == 0);
    if (paper_missing(dest_option(dest, "printer-state-reasons")) == 1)
        return static_cast<uint8_t>(kLptOutOfPaper | kLptSelected | (halted ? kLptIoError : 0));
    if (halted) return kLptIoError;
    if (state == IPP_PSTATE_PROCESSING) return kLptSelected;
    return kLptSelected | kLptNotBusy;
}

// The status of the default destination asked on http (nullptr: no print
// service); its name goes to *name when the destination exists.
uint8_t look_up(http_t* http, std::string* name) {
    if (http == nullptr) return kLptTimeOut;
    cups_dest_t* dest = cups->get_named_dest(http, nullptr, nullptr);
    if (dest == nullptr) return kLptTimeOut;
    const uint8_t status = dest_status(dest);
    if (name != nullptr) *name = dest->name;
    cups->free_dests(1, dest);
    return status;
}

uint8_t look_up_once() {
    http_t* http = connect_bounded(kLookUpTimeout);
    wait_at_most(kLookUpTimeout);
    const uint8_t status = look_up(http, nullptr);
    if (http != nullptr) cups->close(http);
    return status;
}

// A job that cannot be finished is cancelled, so it does not linger on the
// server half-received.
void cancel_job(const PrintJob& unfinished) {
    if (unfinished.id <= 0 || unfinished.abandoned) return;
    http_t* http = connect_bounded(kLookUpTimeout);
    if (http == nullptr) return;
    cups->cancel_job2(http, unfinished.destination.c_str(), unfinished.id, 0);
    cups->close(http);
}

void job_end() {
    if (job.http != nullptr) cups->close(job.http);
    job = PrintJob{};
}

}  // namespace

void printer_watch_terminal(int (*look)()) { look_at_terminal = look; }

uint8_t lpt_status() { return have_cups() == 1 ? look_up_once() : kLptTimeOut; }

uint8_t lpt_initialise() { return lpt_status(); }

int lpt_open() {
    if (job.http != nullptr) lpt_close();
    if (have_cups() == 0) return 0;
    job.http = connect_bounded(kLookUpTimeout);
    if (look_up(job.http, &job.destination) == kLptTimeOut) {
        job_end();
        return 0;
    }
    wait_at_most(kJobTimeout);
    job.id = cups->create_job(job.http, job.destination.c_str(), kIdentityTitle, 0, nullptr);
    if (job.id > 0 && !job.abandoned) wait_at_most(kJobTimeout);
    if (job.id > 0 && !job.abandoned &&
        cups->start_document(job.http, job.destination.c_str(), job.id, kIdentityTitle, CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE &&
        !job.abandoned)
        return 1;
    cancel_job(job);
    job_end();
    return 0;
}

int lpt_write(const char* bytes, size_t count) {
    if (job.http == nullptr || job.failed) return 0;
    // A write of nothing would end the document early: nothing to send.
    if (count == 0) return 1;
    wait_at_most(kJobTimeout);
    if (cups->write_request_data(job.http, bytes, count) != HTTP_STATUS_CONTINUE ||
        cups->flush_write(job.http) < 0) {
        job.failed = true;
        return 0;
    }
    return 1;
}

int lpt_close() {
    if (job.http == nullptr) return 0;
    int done = 0;
    wait_at_most(kJobTimeout);
    if (!job.failed)
        done = cups->finish_document(job.http, job.destination.c_str()) <= IPP_STATUS_OK_CONFLICTING ? 1 : 0;
    // A wait given up on may report the status of the last answer libcups had.
    if (job.abandoned || job.unanswered) done = 0;
    if (done == 0) cancel_job(job);
    job_end();
    return done;
}
