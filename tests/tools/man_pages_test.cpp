// The tools' manual pages against the tools: every option --help names is
// in the page and every option the page names is in --help; the commands of
// each page's EXAMPLES run as written on files like the ones they name and
// end in a clean check; --version and --help succeed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string unroff(std::string text) {
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    for (size_t at; (at = text.find("\\&")) != std::string::npos;) text.erase(at, 2);
    return text;
}

std::set<std::string> options_in(const std::string& text) {
    std::set<std::string> found;
    const std::regex option("--[a-z][a-z-]*[a-z]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// The lines between .nf and .fi of the EXAMPLES section.
std::vector<std::string> example_lines(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(page.substr(page.find(".SH EXAMPLES")));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0 && line != ".SH EXAMPLES") break;
        if (line == ".nf")
            inside = true;
        else if (line == ".fi")
            inside = false;
        else if (inside)
            lines.push_back(unroff(line));
    }
    return lines;
}

class ToolPages : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zoqdox-man-pages-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a command line in the folder with the tools first on PATH.
    int run(const std::string& line) {
        const std::string command = "cd '" + dir_.string() + "' && PATH='" ZOQDOX_BINARY_DIR "':\"$PATH\" " +
                                    line + " >stdout 2>stderr";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string read(const char* name) const { return file_text(dir_ / name); }

    // Runs the page's examples that call our tools (a line of another
    // program is what the files given stand for); each must be a valid
    // command line, and the last check must find nothing.
    void run_examples(const char* page, int first_status) {
        std::vector<std::string> commands;
        for (const std::string& line :
             example_lines(file_text(std::string(ZOQDOX_SOURCE_DIR "/man/") + page))) {
            std::string rest = line;
            for (;;) {
                const size_t and_then = rest.find(" && ");
                const std::string command = rest.substr(0, and_then);
                if (command.rfind("zoqdox-", 0) == 0) commands.push_back(command);
                if (and_then == std::string::npos) break;
                rest = rest.substr(and_then + 4);
            }
        }
        ASSERT_GE(commands.size(), 4u);
        int last_check = -1;
        for (size_t i = 0; i < commands.size(); ++i) {
            SCOPED_TRACE(commands[i]);
            const int status = run(commands[i]);
            EXPECT_EQ(status, i == 0 ? first_status : 0) << read("stderr");
            if (commands[i].find(" --check ") != std::string::npos) last_check = status;
        }
        EXPECT_EQ(last_check, 0);
    }

    fs::path dir_;
};

// An ANSI copy of a BIN: each cell its colours and character, 80 to a row.
std::string ansi_of_bin(const std::string& bin) {
    static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::string out;
    for (size_t i = 0; i + 1 < bin.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bin[i + 1]);
        out += "\x1B[0;" + std::string((a & 0x08) ? "1;" : "") + std::string((a & 0x80) ? "5;" : "") + "3" +
               std::to_string(kAnsi[a & 7]) + ";4" + std::to_string(kAnsi[(a >> 4) & 7]) + "m";
        out += bin[i] == '\x1B' || bin[i] == '\x1A' || bin[i] == '\r' || bin[i] == '\n' || bin[i] == '\t'
                   ? ' '
                   : bin[i];
    }
    return out;
}

}  // namespace

TEST_F(ToolPages, EachPageNamesTheOptionsItsToolsHelpNames) {
    for (const char* tool : {"zoqdox-image", "zoqdox-pack"}) {
        SCOPED_TRACE(tool);
        ASSERT_EQ(run(std::string(tool) + " --help"), 0);
        const std::string help = read("stdout");
        EXPECT_EQ(read("stderr"), "");
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
        const std::string page = unroff(file_text(std::string(ZOQDOX_SOURCE_DIR "/man/") + tool + ".1"));
        EXPECT_EQ(options_in(page), options_in(help));
        EXPECT_GE(options_in(help).size(), 5u);
        ASSERT_EQ(run(std::string(tool) + " --version"), 0);
        EXPECT_TRUE(std::regex_match(read("stdout"),
                                     std::regex(std::string(tool) + R"( \(ZOQ-DoX\) \d+\.\d+\.\d+\n)")))
            << read("stdout");
    }
}

TEST_F(ToolPages, TheImagePagesExamplesRunOnARealManual) {
    // What "man ls | col -b" gives, of our own: tabs, typographic characters,
    // a name code page 437 cannot spell, lines longer than the screen.
    fs::copy_file(ZOQDOX_SOURCE_DIR "/tests/tools/fixtures/widget-manual.txt", dir_ / "ls.txt");
    run_examples("zoqdox-image.1", 1);
    EXPECT_TRUE(fs::exists(dir_ / "manual.img"));
    EXPECT_EQ(fs::file_size(dir_ / "manual.img"), 300000u);
}

TEST_F(ToolPages, ThePackPagesExamplesRunOnAnANSIPicture) {
    // The default menu as ANSI art, blinking in its first row as img2txt's
    // bright backgrounds do.
    ASSERT_EQ(run("zoqdox-pack --bin '" ZOQDOX_SOURCE_DIR "/data/menu.screen' menu.bin"), 0)
        << read("stderr");
    std::string bin = read("menu.bin");
    for (size_t i = 1; i < 160; i += 2) bin[i] = static_cast<char>(bin[i] | 0x80);
    std::ofstream(dir_ / "picture.ans", std::ios::binary) << ansi_of_bin(bin);
    ASSERT_EQ(run("zoqdox-pack --check picture.ans"), 0);
    EXPECT_NE(read("stderr").find("80 cells will blink"), std::string::npos) << read("stderr");
    run_examples("zoqdox-pack.1", 0);
    EXPECT_EQ(read("stderr"), "");
}
