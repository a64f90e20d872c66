// The print test's native half: runs a command (the Windows reader under
// wine, driven to print) with the private print server of the terminal
// tests as the only print service, its one raw queue the default; then
// compares the job the queue received with the print stream of a manual:
// CR first, each line (in code page 437) then LF CR, a form feed at the end.
//
// Usage: zoqdox-print-rig MANUAL COMMAND [ARGUMENT...]
// The command finds the queue's output file in ZOQDOX_PRINT_OUTPUT.
// Status 0 when the command succeeded and the bytes are the stream's.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "tests/terminal/support/cups_rig.h"

namespace {

constexpr const char* kQueue = "zoqdox_windows";

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The manual's UTF-8 as code page 437 bytes (a manual has no other characters).
std::string cp437(const std::string& utf8) {
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        char32_t code_point = 0;
        const int length = utf8_decode(utf8.data() + at, utf8.size() - at, &code_point);
        if (length <= 0) break;
        const int byte = code_point == U'\n' ? '\n' : codepage_from_unicode(code_point);
        out += static_cast<char>(byte >= 0 ? byte : '?');
        at += static_cast<size_t>(length);
    }
    return out;
}

std::string print_stream(const std::string& utf8) {
    const std::string manual = cp437(utf8);
    std::string out = "\r";
    size_t start = 0;
    while (start < manual.size()) {
        size_t end = manual.find('\n', start);
        if (end == std::string::npos) end = manual.size();
        out += manual.substr(start, end - start) + "\n\r";
        start = end + 1;
    }
    return out + "\f";
}

int run(char** argv) {
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zoqdox-print-rig MANUAL COMMAND [ARGUMENT...]\n");
        return 2;
    }
    CupsRig rig;
    std::string why;
    if (rig.start(&why) == 0 || rig.add_queue(kQueue, 1) == 0) {
        std::fprintf(stderr, "zoqdox-print-rig: no print server: %s\n", why.c_str());
        return 1;
    }
    const std::string output = rig.output_path(kQueue);
    setenv("ZOQDOX_PRINT_OUTPUT", output.c_str(), 1);
    const int status = run(argv + 2);
    if (status != 0) {
        std::fprintf(stderr, "zoqdox-print-rig: the command ended with status %d\n", status);
        return 1;
    }
    if (rig.wait_idle(kQueue, 10000) == 0) {
        std::fprintf(stderr, "zoqdox-print-rig: the job did not finish\n");
        return 1;
    }
    const std::string expected = print_stream(file_bytes(argv[1]));
    const std::string printed = file_bytes(output);
    if (printed != expected) {
        std::fprintf(stderr, "zoqdox-print-rig: the queue received %zu bytes, the stream has %zu\n",
                     printed.size(), expected.size());
        size_t i = 0;
        while (i < printed.size() && i < expected.size() && printed[i] == expected[i]) ++i;
        std::fprintf(stderr, "zoqdox-print-rig: first difference at byte %zu\n", i);
        return 1;
    }
    return 0;
}
