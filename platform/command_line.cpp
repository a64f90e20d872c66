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
