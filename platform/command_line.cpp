#include "platform/command_line.h"

namespace {

int refuse(CommandLine* line, const std::string& fault) {
    line->fault = fault;
    return 0;
}

int unknown(CommandLine* line, const char* argument) {
    return refuse(line, "unknown argument '" + std::string(argument) + "'");
}

}  // namespace

int command_line_parse(int argc, char** argv, CommandLine* line) {
    *line = CommandLine{};
    if (argc <= 1) return 1;
    const std::string option = argv[1];
    if (option == "--help" || option == "--version") {
        if (argc > 2) return unknown(line, argv[2]);
        line->action = option == "--help" ? kCommandHelp : kCommandVersion;
        return 1;
    }
    if (option == "--export") {
        if (argc > 3) return unknown(line, argv[3]);
        if (argc == 3) line->file = argv[2];
    } else if (option.rfind("--export=", 0) == 0) {
        if (argc > 2) return unknown(line, argv[2]);
        line->file = option.substr(9);
    } else {
        return unknown(line, argv[1]);
    }
    if (line->file.empty()) return refuse(line, "--export needs a FILE");
    line->action = kCommandExport;
    return 1;
}

std::string command_line_usage(const std::string& program) {
    return program + " [--export FILE | --help | --version]";
}

std::string command_line_help(const std::string& program, const std::string& title,
                              const std::string& export_name, const std::string& screen) {
    return "Usage: " + command_line_usage(program) + "\n" + title +
           "\n"
           "A full-screen documentation reader. Without an argument it shows its\n"
           "manual " +
           screen +
           ".\n"
           "\n"
           "  --export FILE  write the manual to FILE as the menu writes " +
           export_name +
           "\n"
           "                 (code page 437, CR LF); FILE - is standard output\n"
           "  --help         show this help\n"
           "  --version      show the version\n"
           "\n"
           "Keys:  menu    Up, Down choose; Enter runs the choice; Esc leaves\n"
           "       viewer  Up, Down a line; PgUp, PgDn a page; Home, End the first or\n"
           "               last page; F1 search; F2 print (Ctrl-X stops); Esc back\n"
           "       search  Space finds again; Esc stays on the page\n";
}
