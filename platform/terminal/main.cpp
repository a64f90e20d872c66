// The reader: the system on the terminal backend.
//
// Without an argument it takes the terminal and runs the system. The options
// of a shipped program do their work without the terminal and end: --help
// and --version on standard output, --export FILE the export's bytes (FILE
// "-": standard output). Anything else is one usage line and status 2.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "flow/entry.h"
#include "platform/command_line.h"
#include "platform/identity.h"
#include "platform/payload.h"
#include "platform/platform.h"
#include "platform/posix_file.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/own_payload.h"

namespace {

void print_help() {
    std::fputs(command_line_help(kIdentityProgram, kIdentityTitle, kIdentityExportName,
                                 "on this terminal (80x25 or larger, UTF-8)")
                   .c_str(),
               stdout);
    std::printf("\nThe manual page: man %s\n", kIdentityProgram);
}

// One line on standard error: what is wrong, then the usage.
int usage_error(const std::string& fault) {
    std::fprintf(stderr, "%s: %s; usage: %s\n", kIdentityProgram, fault.c_str(),
                 command_line_usage(kIdentityProgram).c_str());
    return 2;
}

// One line on standard error: what failed, and why as the system says it.
void report_failure(const std::string& what, const char* why) {
    if (why[0] != '\0')
        std::fprintf(stderr, "%s: %s: %s\n", kIdentityProgram, what.c_str(), why);
    else
        std::fprintf(stderr, "%s: %s\n", kIdentityProgram, what.c_str());
}

int export_to(const char* name) {
    const bool to_stdout = std::strcmp(name, "-") == 0;
    if (!to_stdout) dosfile_remove_on_signals();
    if (zoqdox_export(to_stdout ? dosfile_stdout() : dosfile_create(name)) == 1) return 0;
    report_failure(
        to_stdout ? "could not write the export to standard output" : std::string("could not create ") + name,
        dosfile_failure());
    return 1;
}

// What was printed reached standard output, or one line says why not
// (errno was cleared before the printing).
int flush_standard_output() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    report_failure("could not write to standard output", errno != 0 ? std::strerror(errno) : "");
    return 1;
}

// The status of a run with arguments.
int run_option(int argc, char** argv) {
    CommandLine line;
    if (command_line_parse(argc, argv, &line) == 0) return usage_error(line.fault);
    if (line.action == kCommandExport) return export_to(line.file.c_str());
    errno = 0;
    if (line.action == kCommandHelp)
        print_help();
    else
        std::printf("%s (%s) %s\n", kIdentityProgram, kIdentityTitle, kIdentityVersion);
    return flush_standard_output();
}

}  // namespace

int main(int argc, char** argv) {
    signals_ignore_write_failures();
    // Everything below, --help too, speaks with the payload's identity.
    if (own_payload_take(argv[0]) == 0) return kPayloadRefusedStatus;
    if (zoqdox_use_code_page() == 0) {
        std::fprintf(stderr, "%s: the manual's code page is not one this reader has\n", kIdentityProgram);
        return 1;
    }
    if (argc > 1) return run_option(argc, argv);
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fprintf(stderr, "%s: standard input and output must be a terminal\n", kIdentityProgram);
        return 1;
    }
    if (terminal_start() == 0) return 1;
    process_exit(zoqdox_main());
}
