// The reader's arguments, shared by the backends that take a command line:
// none (run the system), --help, --version, or --export FILE
// (--export=FILE; FILE "-" is standard output). Pure: it prints nothing;
// each backend's main acts on what it finds.
#pragma once

#include <string>

enum CommandAction { kCommandRun, kCommandHelp, kCommandVersion, kCommandExport };

struct CommandLine {
    CommandAction action = kCommandRun;
    std::string file;   // kCommandExport: the FILE given
    std::string fault;  // when the arguments are refused: what is wrong
};

// Reads argv[1..argc-1] into line. Returns 1, or 0 with line->fault set
// (an unknown argument, or --export without a FILE).
int command_line_parse(int argc, char** argv, CommandLine* line);
