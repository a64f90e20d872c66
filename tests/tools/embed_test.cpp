// zoqdox-embed on the command line: each file's bytes in an array of its
// name and their count in NAME_length, trailing zeros cut to one with
// --zero-fill, the header declaring what the source defines, and a run that
// cannot read or write its files refused with one line and nothing written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The numbers of the array NAME as the source defines it, and its length.
std::vector<int> array_of(const std::string& source, const std::string& name, long* length) {
    std::vector<int> values;
    const size_t open = source.find(name + "[] = {");
    const size_t close = source.find("};", open);
    if (open == std::string::npos || close == std::string::npos) return values;
    std::istringstream in(source.substr(open + name.size() + 6, close - open - name.size() - 6));
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.find_first_not_of(" \n") != std::string::npos) values.push_back(std::stoi(item));
    }
    const std::string key = "std::size_t " + name + "_length = ";
    const size_t at = source.find(key);
    *length = at == std::string::npos ? -1 : std::stol(source.substr(at + key.size()));
    return values;
}

class EmbedCommand : public testing::Test {
protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("zoqdox-embed-command-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    int embed(const std::string& arguments, std::string* errors = nullptr) const {
        const std::string command =
            "cd '" + directory_.string() + "' && '" ZOQDOX_EMBED "' " + arguments + " 2> errors.txt";
        const int status = std::system(command.c_str());
        if (errors != nullptr) *errors = read_file(directory_ / "errors.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path path(const char* name) const { return directory_ / name; }

    std::filesystem::path directory_;
};

TEST_F(EmbedCommand, EachFileBecomesItsArrayAndLength) {
    struct Case {
        const char* name;
        std::string bytes;
        bool zero_fill;
        std::vector<int> array;
        long length;
    } cases[] = {
        {"bytes kept as they are, zeros too", std::string("AB\0\0", 4), false, {65, 66, 0, 0}, 4},
        {"zero fill cut to one zero", std::string("AB\0\0\0", 5), true, {65, 66, 0}, 3},
        {"a zero inside is kept", std::string("A\0B\0\0", 5), true, {65, 0, 66, 0}, 4},
        {"no zero at the end: nothing cut", "AB", true, {65, 66}, 2},
        {"only zeros: one kept", std::string("\0\0\0", 3), true, {0}, 1},
        {"an empty file: length 0", "", false, {0}, 0},
        {"bytes above 7Fh unsigned", "\xFF\x80", false, {255, 128}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path("in.bin"), c.bytes);
        ASSERT_EQ(
            embed(std::string("data.cpp data.h ") + (c.zero_fill ? "--zero-fill " : "") + "blob in.bin"), 0);
        long length = -2;
        EXPECT_EQ(array_of(read_file(path("data.cpp")), "blob", &length), c.array);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(EmbedCommand, TheHeaderDeclaresWhatTheSourceDefines) {
    write_file(path("one.bin"), "1");
    write_file(path("two.bin"), std::string("2\0\0", 3));
    ASSERT_EQ(embed("out/data.cpp out/data.h first one.bin --zero-fill second two.bin"), 1)
        << "a folder that does not exist is refused";
    std::filesystem::create_directories(path("out"));
    ASSERT_EQ(embed("out/data.cpp out/data.h first one.bin --zero-fill second two.bin"), 0);
    const std::string header = read_file(path("out/data.h"));
    const std::string source = read_file(path("out/data.cpp"));
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(header.find("extern const unsigned char " + std::string(name) + "[];"), std::string::npos);
        EXPECT_NE(header.find("extern const std::size_t " + std::string(name) + "_length;"),
                  std::string::npos);
        long length = 0;
        EXPECT_FALSE(array_of(source, name, &length).empty());
    }
    EXPECT_NE(source.find("#include \"data.h\""), std::string::npos) << "by its name, beside the source";
    EXPECT_NE(header.find("#pragma once"), std::string::npos);
}

TEST_F(EmbedCommand, ARunThatCannotReadOrWriteIsRefusedAndWritesNothing) {
    write_file(path("in.bin"), "x");
    struct Case {
        const char* name;
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"a missing file", "data.cpp data.h blob missing.bin", 1, "missing.bin"},
        {"a directory as input", "data.cpp data.h blob .", 1, "."},
        {"the input as an output", "in.bin data.h blob in.bin", 1, "in.bin"},
        {"a name without a file", "data.cpp data.h blob", 2, "usage"},
        {"a pair cut short after another", "data.cpp data.h blob in.bin other", 2, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string errors;
        EXPECT_EQ(embed(c.arguments, &errors), c.status);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(path("data.cpp")));
        EXPECT_FALSE(std::filesystem::exists(path("data.h")));
        EXPECT_EQ(read_file(path("in.bin")), "x");
    }
}

}  // namespace
