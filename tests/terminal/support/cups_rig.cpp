// The private print server; see cups_rig.h. The recipe: ServerBin is a
// directory of our own holding the capture backend (mode 0700, so a root
// cupsd runs it as root and it may write into the root-owned directory)
// beside links to the system's cups-exec and notifiers; Printcap and every
// log stay inside the directory; the server listens only on its socket.
#include "tests/terminal/support/cups_rig.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kUnset = "\x01";

using Clock = std::chrono::steady_clock;

const char* const kBackend = R"(#!/bin/sh
# capture:/abs/path - write the job's bytes unchanged to that file.
[ $# -eq 0 ] && { echo 'file capture "Unknown" "Capture to file"'; exit 0; }
out=${DEVICE_URI#capture:}
if [ -e "$out.nopaper" ]; then echo "STATE: +media-empty-error" >&2; exit 4; fi
echo "STATE: -media-empty-error" >&2
while [ -e "$out.hold" ]; do sleep 0.02; done
if [ $# -ge 6 ]; then cat -- "$6" > "$out"; else cat > "$out"; fi
)";

int write_text(const std::string& path, const std::string& text, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return 0;
    }
    return chmod(path.c_str(), mode) == 0 ? 1 : 0;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int give_up(http_t*, void*) { return 0; }

// A connection of its own with a timeout, never libcups' default one.
http_t* rig_connect(double timeout) {
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    if (http != nullptr) httpSetTimeout(http, timeout, give_up, nullptr);
    return http;
}

ipp_t* printer_request(ipp_op_t op, const std::string& queue) {
    ipp_t* request = ippNewRequest(op);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// Sends the request on a fresh connection; the response, or nullptr.
ipp_t* send_request(ipp_t* request, const char* resource) {
    http_t* http = rig_connect(2.0);
    if (http == nullptr) {
        ippDelete(request);
        return nullptr;
    }
    ipp_t* response = cupsDoRequest(http, request, resource);
    httpClose(http);
    return response;
}

int request_ok(ipp_t* request, const char* resource) {
    ipp_t* response = send_request(request, resource);
    const int ok = response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING ? 1 : 0;
    ippDelete(response);
    return ok;
}

}  // namespace

int CupsRig::start(std::string* why) {
    char pattern[] = "/tmp/cupsrig.XXXXXX";  // short: the socket path must fit sun_path
    if (mkdtemp(pattern) == nullptr) {
        *why = "mkdtemp failed";
        return 0;
    }
    dir_ = pattern;
    if (write_files(why) == 0) return 0;
    const std::string log = dir_ + "/log/stdout";
    pid_ = fork();
    if (pid_ == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        const std::string conf = dir_ + "/etc/cupsd.conf";
        const std::string files = dir_ + "/etc/cups-files.conf";
        execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid_ < 0) {
        *why = "fork failed";
        return 0;
    }
    point_environment();
    return wait_ready(why);
}

int CupsRig::write_files(std::string* why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "log", "run", "out", "ssl", "bin/backend"})
        fs::create_directories(dir_ + "/" + sub, ec);
    for (const char* sub : {"", "/bin", "/bin/backend"}) chmod((dir_ + sub).c_str(), 0755);
    fs::create_directory_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon", ec);
    fs::create_directory_symlink("/usr/lib/cups/notifier", dir_ + "/bin/notifier", ec);
    const std::string& d = dir_;
    const std::string files = "ServerRoot " + d + "/etc\nServerBin " + d + "/bin\nRequestRoot " + d +
                              "/spool\nTempDir " + d + "/spool/tmp\nCacheDir " + d + "/cache\nStateDir " + d +
                              "/run\nServerKeychain " + d + "/ssl\nPrintcap " + d +
                              "/run/printcap\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                              "/log/access_log\nPageLog " + d + "/log/page_log\n";
    const std::string conf =
        "Listen " + d +
        "/run/cups.sock\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  JobPrivateAccess default\n  JobPrivateValues default\n"
        "  SubscriptionPrivateAccess default\n  SubscriptionPrivateValues default\n"
        "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
    if (write_text(d + "/etc/cups-files.conf", files, 0644) == 0 ||
        write_text(d + "/etc/cupsd.conf", conf, 0644) == 0 ||
        write_text(d + "/bin/backend/capture", kBackend, 0700) == 0) {
        *why = "cannot write the configuration in " + d;
        return 0;
    }
    return 1;
}

void CupsRig::point_environment() {
    if (!env_pointed_) {
        for (const char* name : {"CUPS_SERVER", "HOME", "CUPS_SERVERROOT", "PRINTER", "LPDEST"}) {
            const char* value = std::getenv(name);
            saved_env_.emplace_back(name, value != nullptr ? value : kUnset);
        }
        env_pointed_ = true;
    }
    setenv("CUPS_SERVER", (dir_ + "/run/cups.sock").c_str(), 1);
    setenv("HOME", dir_.c_str(), 1);
    setenv("CUPS_SERVERROOT", (dir_ + "/etc").c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    cupsSetServer(nullptr);  // libcups keeps the server it read first
}

void CupsRig::restore_environment() {
    if (!env_pointed_) return;
    for (const auto& [name, value] : saved_env_) {
        if (value == kUnset)
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    saved_env_.clear();
    env_pointed_ = false;
    cupsSetServer(nullptr);
}

int CupsRig::wait_ready(std::string* why) {
    // Never talk to any server but ours.
    if (std::string(cupsServer()).rfind(dir_, 0) != 0) {
        *why = std::string("libcups points at ") + cupsServer();
        return 0;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            *why = "cupsd ended: " + read_text(dir_ + "/log/error_log") + read_text(dir_ + "/log/stdout");
            return 0;
        }
        ipp_t* response = send_request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        if (response != nullptr) {
            ippDelete(response);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    *why = "cupsd did not answer: " + read_text(dir_ + "/log/error_log");
    return 0;
}

void CupsRig::kill_server() {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, nullptr, WNOHANG) != pid_) {
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
}

void CupsRig::stop() {
    kill_server();
    restore_environment();
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }
}

void CupsRig::freeze() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void CupsRig::thaw() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

int CupsRig::run_tool(std::vector<std::string> argv) {
    // The administration tools live in /usr/sbin, on root's PATH but not on
    // an ordinary user's.
    for (const char* folder : {"/usr/sbin/", "/sbin/"}) {
        if (argv[0].find('/') == std::string::npos && access((folder + argv[0]).c_str(), X_OK) == 0)
            argv[0] = folder + argv[0];
    }
    const std::string log = dir_ + "/log/tools";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child) return 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

int CupsRig::add_queue(const std::string& name, int make_default) {
    if (run_tool({"lpadmin", "-p", name, "-E", "-v", "capture:" + output_path(name), "-m", "raw"}) == 0)
        return 0;
    return make_default == 0 ? 1 : run_tool({"lpadmin", "-d", name});
}

std::string CupsRig::output_path(const std::string& queue) const { return dir_ + "/out/" + queue + ".bin"; }

int CupsRig::set_reasons(const std::string& queue, const std::vector<std::string>& reasons) {
    ipp_t* request = printer_request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue);
    std::vector<const char*> values;
    for (const std::string& r : reasons) values.push_back(r.c_str());
    ippAddStrings(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons",
                  static_cast<int>(values.size()), nullptr, values.data());
    return request_ok(request, "/admin/");
}

int CupsRig::pause(const std::string& queue) {
    return request_ok(printer_request(IPP_OP_PAUSE_PRINTER, queue), "/admin/");
}

int CupsRig::reject(const std::string& queue) {
    return request_ok(printer_request(IPP_OP_CUPS_REJECT_JOBS, queue), "/admin/");
}

int CupsRig::printer_state(const std::string& queue) {
    ipp_t* request = printer_request(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
    ipp_t* response = send_request(request, "/");
    ipp_attribute_t* attr =
        response != nullptr ? ippFindAttribute(response, "printer-state", IPP_TAG_ENUM) : nullptr;
    const int state = attr != nullptr ? ippGetInteger(attr, 0) : -1;
    ippDelete(response);
    return state;
}

int CupsRig::job_count(const std::string& queue, int not_completed_only) {
    ipp_t* request = printer_request(IPP_OP_GET_JOBS, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 not_completed_only != 0 ? "not-completed" : "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
    ipp_t* response = send_request(request, "/");
    if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return -1;
    }
    int count = 0;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        if (name != nullptr && std::string(name) == "job-id") ++count;
    }
    ippDelete(response);
    return count;
}

int CupsRig::wait_idle(const std::string& queue, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        if (job_count(queue, 1) == 0) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

int CupsRig::wait_state(const std::string& queue, int state, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        if (printer_state(queue) == state) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
