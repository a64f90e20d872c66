// The reader's arguments: what each command line asks for, or why it is
// refused.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandLine, EachArgumentListIsOneActionOrOneFault) {
    struct Case {
        std::vector<std::string> args;
        int ok;
        CommandAction action;
        std::string file, fault;
    };
    const Case cases[] = {
        {{}, 1, kCommandRun, "", ""},
        {{"--help"}, 1, kCommandHelp, "", ""},
        {{"--version"}, 1, kCommandVersion, "", ""},
        {{"--export", "out.txt"}, 1, kCommandExport, "out.txt", ""},
        {{"--export=-"}, 1, kCommandExport, "-", ""},
        {{"--export"}, 0, kCommandRun, "", "--export needs a FILE"},
        {{"--export="}, 0, kCommandRun, "", "--export needs a FILE"},
        {{"--help", "x"}, 0, kCommandRun, "", "unknown argument 'x'"},
        {{"--export", "a", "b"}, 0, kCommandRun, "", "unknown argument 'b'"},
        {{"--export=a", "b"}, 0, kCommandRun, "", "unknown argument 'b'"},
        {{"-x"}, 0, kCommandRun, "", "unknown argument '-x'"},
    };
    for (const Case& c : cases) {
        std::string name = "zoqdox";
        for (const std::string& a : c.args) name += " " + a;
        SCOPED_TRACE(name);
        std::vector<std::string> words = {"zoqdox"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        CommandLine line;
        EXPECT_EQ(command_line_parse(static_cast<int>(argv.size()), argv.data(), &line), c.ok);
        if (c.ok == 1) {
            EXPECT_EQ(line.action, c.action);
            EXPECT_EQ(line.file, c.file);
        } else {
            EXPECT_EQ(line.fault, c.fault);
        }
    }
}
