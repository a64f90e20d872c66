// The reader for the Windows console: the system on the console backend.
//
// Without an argument it takes the console and runs the system. The options
// do their work without the console and end: --help and --version on
// standard output, --export FILE the export's bytes (FILE "-": standard
// output). Anything else is one usage line and status 2.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "flow/entry.h"
#include "identity.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/windows/backend.h"
#include "platform/windows/console_frame.h"

namespace {

// A text of the command line's output (UTF-8: it may hold the title). A
// console shows it as Unicode, whatever its code page; a pipe or a file
// takes the bytes as they are.
int write_out(const std::string& text) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out != INVALID_HANDLE_VALUE && out != nullptr && GetConsoleMode(out, &mode) != 0) {
        const std::wstring wide = console_wide(text.c_str());
        DWORD written = 0;
        return WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0 &&
               written == wide.size();
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int print_help() {
    return write_out(command_line_help(kIdentityProgram, kIdentityTitle, kIdentityExportName,
                                       "in this console (80x25; Windows Terminal or the console window)"));
}

int usage_error(const std::string& fault) {
    std::fprintf(stderr, "%s: %s; usage: %s\n", kIdentityProgram, fault.c_str(),
                 command_line_usage(kIdentityProgram).c_str());
    return 2;
}

int export_to(const char* name) {
    const bool to_stdout = std::strcmp(name, "-") == 0;
    if (zoqdox_export(to_stdout ? dosfile_stdout() : dosfile_create(name)) == 1) return 0;
    if (to_stdout)
        std::fprintf(stderr, "%s: could not write the export to standard output\n", kIdentityProgram);
    else
        std::fprintf(stderr, "%s: could not create %s\n", kIdentityProgram, name);
    return 1;
}

int run_option(int argc, char** argv) {
    CommandLine line;
    if (command_line_parse(argc, argv, &line) == 0) return usage_error(line.fault);
    if (line.action == kCommandExport) return export_to(line.file.c_str());
    const int written = line.action == kCommandHelp
                            ? print_help()
                            : write_out(std::string(kIdentityProgram) + " (" + kIdentityTitle + ") " +
                                        kIdentityVersion + "\n");
    return written == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return run_option(argc, argv);
    if (console_start() == 0) return 1;
    process_exit(zoqdox_main());
}
