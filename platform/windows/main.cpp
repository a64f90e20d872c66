// The reader for the Windows console: the system on the console backend.
//
// Without an argument it takes the console and runs the system. The options
// do their work without the console and end: --help and --version on
// standard output, --export FILE the export's bytes (FILE "-": standard
// output). Anything else is one usage line and status 2.
#include <cstdio>
#include <cstring>
#include <string>

#include "flow/entry.h"
#include "identity.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/windows/backend.h"

namespace {

void print_help() {
    std::printf(
        "Usage: %s [--export FILE | --help | --version]\n"
        "%s: a full-screen documentation reader. Without an argument it shows its\n"
        "manual in this console (80x25; Windows Terminal or the console window).\n"
        "\n"
        "  --export FILE  write the manual to FILE as the menu writes %s\n"
        "                 (code page 437, CR LF); FILE - is standard output\n"
        "  --help         show this help\n"
        "  --version      show the version\n"
        "\n"
        "Keys:  menu    Up, Down choose; Enter runs the choice; Esc leaves\n"
        "       viewer  Up, Down a line; PgUp, PgDn a page; Home, End the first or\n"
        "               last page; F1 search; F2 print (Ctrl-X stops); Esc back\n"
        "       search  Space finds again; Esc stays on the page\n",
        kIdentityProgram, kIdentityTitle, kIdentityExportName);
}

int usage_error(const std::string& fault) {
    std::fprintf(stderr, "%s: %s; usage: %s [--export FILE | --help | --version]\n", kIdentityProgram,
                 fault.c_str(), kIdentityProgram);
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
    if (line.action == kCommandHelp)
        print_help();
    else
        std::printf("%s (%s) %s\n", kIdentityProgram, kIdentityTitle, kIdentityVersion);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return run_option(argc, argv);
    if (console_start() == 0) return 1;
    process_exit(zoqdox_main());
}
