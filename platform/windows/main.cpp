// The reader for the Windows console: the system on the console backend.
//
// Without an argument it takes the console and runs the system. The options
// do their work without the console and end: --help (or /?, as Windows
// programs take it) and --version on standard output, --export FILE the
// export's bytes (FILE "-": standard output). Anything else is one usage
// line and status 2. The arguments are read as Unicode (wmain), so a FILE
// of any characters keeps its name; the system and the shared command line
// take them as UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flow/entry.h"
#include "platform/command_line.h"
#include "platform/identity.h"
#include "platform/payload.h"
#include "platform/platform.h"
#include "platform/windows/backend.h"
#include "platform/windows/console_frame.h"

namespace {

// The program's file name without its folder and .exe, for the one message
// of a reader that cannot know its own name.
std::string program_name(const wchar_t* argv0) {
    std::string name = console_utf8(argv0 != nullptr ? argv0 : L"zoqdox");
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name.empty() ? "zoqdox" : name;
}

// What was written reached standard output, or one line says why not.
int written_out(const std::string& text) {
    if (message_write(STD_OUTPUT_HANDLE, text) == 1) return 0;
    message_failure("could not write to standard output", system_reason(GetLastError()));
    return 1;
}

int print_help() {
    return written_out(command_line_help(kIdentityProgram, kIdentityTitle, kIdentityExportName,
                                         "in this console (80x25; Windows Terminal or the console window)"));
}

int usage_error(const std::string& fault) {
    message_failure(fault + "; usage: " + command_line_usage(kIdentityProgram), "");
    return 2;
}

int export_to(const std::string& name) {
    const bool to_stdout = name == "-";
    if (zoqdox_export(to_stdout ? dosfile_stdout() : dosfile_create(name.c_str())) == 1) return 0;
    message_failure(to_stdout ? "could not write the export to standard output" : "could not create " + name,
                    dosfile_failure());
    return 1;
}

int run_option(int argc, wchar_t** argv) {
    std::vector<std::string> words(static_cast<size_t>(argc));
    std::vector<char*> pointers(static_cast<size_t>(argc));
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = console_utf8(argv[i]);
        if (argc == 2 && i == 1 && words[i] == "/?") words[i] = "--help";
        pointers[i] = words[i].data();
    }
    CommandLine line;
    if (command_line_parse(argc, pointers.data(), &line) == 0) return usage_error(line.fault);
    if (line.action == kCommandExport) return export_to(line.file);
    if (line.action == kCommandHelp) return print_help();
    return written_out(std::string(kIdentityProgram) + " (" + kIdentityTitle + ") " + kIdentityVersion +
                       "\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Everything below, --help too, speaks with the payload's identity.
    if (own_payload_take(program_name(argv[0]).c_str()) == 0) return kPayloadRefusedStatus;
    if (zoqdox_use_code_page() == 0) {
        std::fprintf(stderr, "%s: the manual's code page is not one this reader has\n", kIdentityProgram);
        return 1;
    }
    if (argc > 1) return run_option(argc, argv);
    if (console_start() == 0) return 1;
    process_exit(zoqdox_main());
}
