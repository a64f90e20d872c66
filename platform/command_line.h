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

// The usage: "PROGRAM [--export FILE | --help | --version]".
std::string command_line_usage(const std::string& program);
// --help's text, every line within 80 columns (the program's name is at
// most 34 characters, the title, a line of its own, at most 67). `screen`
// ends the sentence "Without an argument it shows its manual ...": where
// the backend shows it. UTF-8 as the identity's texts are.
std::string command_line_help(const std::string& program, const std::string& title,
                              const std::string& export_name, const std::string& screen);
