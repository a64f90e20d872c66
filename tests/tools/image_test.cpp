// The document image: its bytes for a small manual, the limits it accepts,
// and the refusals of the zoqdox-image tool, run as the build runs it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/image/image_builder.h"
#include "tools/image/manual_lint.h"

namespace {

namespace fs = std::filesystem;

// The size of an image when none is given. A manual that needs less is filled up with zeros to
// exactly this length.
constexpr size_t kImageBytes = 300000;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A failure is only recorded and the image returned all the same, because gtest's ASSERT macros
// cannot be used in a function that returns a value. A refused manual gives an empty image, so
// callers check the size before they index it.
std::vector<uint8_t> built(const std::string& manual) {
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    EXPECT_TRUE(image_build(manual, image, fault))
        << fault.line << ":" << fault.column << ": " << fault.message;
    return image;
}

// Reads four bytes with the lowest first: B8 5C 04 00 gives 285880. The caller must make sure that
// at + 3 is inside the image.
uint32_t u32_at(const std::vector<uint8_t>& image, size_t at) {
    return static_cast<uint32_t>(image[at] | image[at + 1] << 8 | image[at + 2] << 16 | image[at + 3] << 24);
}

// Starting at or past the end counts as all zero, which is what an image filled to its last byte
// needs.
bool all_zero_from(const std::vector<uint8_t>& image, size_t from) {
    for (size_t i = from; i < image.size(); ++i)
        if (image[i] != 0) return false;
    return true;
}

// A temporary directory with the manual as a file, the tool run on it.
class ImageTool : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp puts the real name into this string, so the string is writable and is copied to
        // dir_ only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "zoqdox-image-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the manual, runs the tool; returns its exit status.
    int run(const std::string& manual, bool stale_output = true) {
        std::ofstream(input(), std::ios::binary) << manual;
        // By default an older image is already in place, so a test can tell whether a refused
        // build left it alone.
        if (stale_output) std::ofstream(output(), std::ios::binary) << "an image of an earlier build";
        return run_on(input());
    }
    int run_on(const fs::path& in) {
        // The paths are absolute and in single quotes, so diagnostics begin with the full path of
        // the input. Only stderr is caught; the two literals join at compile time, which requires
        // ZOQDOX_BINARY_DIR to be a string literal.
        const std::string command = std::string("'") + ZOQDOX_BINARY_DIR "/zoqdox-image' '" + in.string() +
                                    "' '" + output().string() + "' 2>'" + (dir_ / "stderr").string() + "'";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string diagnostics() const {
        std::ifstream in(dir_ / "stderr");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Must hold the same text that run() and the tests put in the output file, since comparing
    // with it is how they show that the file was not touched.
    static std::vector<uint8_t> stale_image() {
        const std::string text = "an image of an earlier build";
        return {text.begin(), text.end()};
    }
    // An output file that does not exist reads as an empty vector.
    std::vector<uint8_t> written() const {
        std::ifstream in(output(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path input() const { return dir_ / "manual.txt"; }
    fs::path output() const { return dir_ / "manual.img"; }
    // Nothing but the input and the diagnostics is left in the directory.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        // The order in which a directory is listed is not fixed, so a test that expects more than
        // one name would have to sort them first.
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name != "manual.txt" && name != "stderr" && name != "input-dir") names.push_back(name);
        }
        return names;
    }

    fs::path dir_;
};

}  // namespace

TEST(ImageFormat, HeaderLinesTableAndZeroFillByteForByte) {
    // Lines "ab", "", "│x" (CR LF), "end" without a line end.
    const std::vector<uint8_t> image = built("ab\n\n\xE2\x94\x82x\r\nend");
    // The box character takes three bytes in the manual but one in the image, and the CR in front
    // of the line feed is dropped. The last line gets its NUL although the manual has no line end
    // there.
    const std::vector<uint8_t> head = {
        17,   0,   0,   0,                                        // table offset: 6 + 3 + 1 + 3 + 4
        4,    0,                                                  // line count
        'a',  'b', 0,                                             // offset 6
        0,                                                        // offset 9
        0xB3, 'x', 0,                                             // offset 10
        'e',  'n', 'd', 0,                                        // offset 13
        6,    0,   0,   0, 9, 0, 0, 0, 10, 0, 0, 0, 13, 0, 0, 0,  // the table, from the image's first byte
    };
    ASSERT_EQ(image.size(), kImageBytes);
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + static_cast<long>(head.size())), head);
    EXPECT_TRUE(all_zero_from(image, head.size()));
}

// A CR alone ends a line, as old Macintosh text ends them, inside the text
// and at its very end; CR LF is one line end, CR CR two.
TEST(ImageFormat, ALoneCrEndsALine) {
    EXPECT_EQ(built("a\rb\n"), built("a\nb\n"));
    EXPECT_EQ(built("a\r"), built("a\n"));
    // CR LF is taken as a pair before a lone CR is considered. The two CRs after b therefore give
    // one empty line, and the text has four lines: a, b, an empty one and c.
    EXPECT_EQ(built("a\r\nb\r\rc"), built("a\nb\n\nc"));
}

TEST(ImageFormat, AcceptsTheEdgesOfWhatFits) {
    struct Case {
        const char* name;
        std::string manual;
        uint16_t lines;
        // The table comes after the 6-byte header and every line's characters and NUL, so 80
        // characters put it at 6 + 81 = 87. In the last case it is at 6 + 3529 * 81 + 25 = 285880,
        // and its 3530 entries of 4 bytes end exactly at 300000.
        uint32_t table;
    } cases[] = {
        {"an empty file is 0 lines", "", 0, 6},
        {"one empty line", "\n", 1, 7},
        {"an empty last line before the end", "a\n\n", 2, 9},
        {"80 characters", std::string(80, 'x') + "\n", 1, 87},
        {"80 box characters of 3 bytes each", repeat("\xE2\x94\x82", 80), 1, 87},
        {"32767 lines", std::string(32767, '\n'), 32767, 6 + 32767},
        {"exactly 300000 bytes", repeat(std::string(80, 'x') + "\n", 3529) + std::string(24, 'y'), 3530,
         300000 - 4 * 3530},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = built(c.manual);
        ManualReport report;
        // The linter has to accept the same edges as the builder, or a manual that builds would
        // still be reported as faulty.
        manual_lint(c.manual, ManualOptions{}, report);
        EXPECT_EQ(report.total, 0);
        ASSERT_EQ(image.size(), kImageBytes);
        EXPECT_EQ(u32_at(image, 0), c.table);
        EXPECT_EQ(image[4] | image[5] << 8, c.lines);
        // For the manual of exactly 300000 bytes this starts at the image's end and holds with
        // nothing to look at; for the empty one it starts right after the header.
        EXPECT_TRUE(all_zero_from(image, c.table + 4u * c.lines));
        // A manual without lines has neither a table entry nor a text to end, so these two checks
        // would mean nothing for it.
        if (c.lines > 0) {
            EXPECT_EQ(u32_at(image, c.table), 6u);
            EXPECT_EQ(image[c.table - 1], 0);  // the last line's NUL right before the table
        }
    }
}

TEST_F(ImageTool, WritesTheImageTheBuilderBuilds) {
    const std::string manual = "Title\n\n\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xC3\xA4\r\nlast";
    ASSERT_EQ(run(manual), 0) << diagnostics();
    EXPECT_EQ(diagnostics(), "");
    // The tool must write what the library call returns, byte for byte, over the older image that
    // run() put there.
    EXPECT_EQ(written(), built(manual));
    EXPECT_TRUE(leftovers() == std::vector<std::string>{"manual.img"});
}

TEST_F(ImageTool, RefusesBadManualsWithADiagnosticAndKeepsTheOutput) {
    struct Case {
        const char* name;
        std::string manual;
        std::string position;  // LINE:COLUMN
        std::string words;     // part of the message
    } cases[] = {
        {"81 characters", "ok\n" + std::string(81, 'x') + "\n", "2:81", "80 characters"},
        {"81 characters, box drawing", repeat("\xE2\x94\x82", 81), "1:81", "80 characters"},
        {"a tab", "ab\tc\n", "1:3", "tab"},
        {"a control character", "a\x01\n", "1:2", "control"},
        {"DEL", "a\x7F", "1:2", "control"},
        {"a C1 control", "\xC2\x85", "1:1", "control"},
        {"a NUL byte", std::string("ab\0c", 4), "1:3", "control"},
        {"a character code page 437 lacks", "price \xE2\x82\xAC", "1:7", "not in code page 437"},
        {"a smiley, below 32 in code page 437", "x\n\xE2\x98\xBA", "2:1", "below 32"},
        {"an arrow, below 32 in code page 437", "go \xE2\x86\x91", "1:4", "below 32"},
        {"a byte that starts nothing",
         "\xE2\x94\x82"
         "a\xFF",
         "1:3", "UTF-8"},
        {"a lone continuation byte", "\x80", "1:1", "UTF-8"},
        {"an overlong encoding", "a\xC0\xAF", "1:2", "UTF-8"},
        {"a surrogate", "\xED\xA0\x80", "1:1", "UTF-8"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "1:1", "UTF-8"},
        {"cut off at the end", "ab\xE2\x94", "1:3", "UTF-8"},
        {"cut off by the line end", "ab\xE2\x94\nc", "1:3", "UTF-8"},
        {"32768 lines", std::string(32768, '\n'), "32768:1", "32767"},
        {"one byte more than fits", repeat(std::string(80, 'x') + "\n", 3529) + std::string(25, 'y'),
         "3530:1", "300000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = run(c.manual);
        EXPECT_NE(status, 0);
        const std::string text = diagnostics();
        // The position counts characters, not bytes: 81 box characters of three bytes each fail at
        // column 81. For a broken UTF-8 sequence it is the place where the sequence starts, so
        // "ab" and a cut-off character give 1:3.
        const std::string prefix = input().string() + ":" + c.position + ": error: ";
        EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
        // The search starts after the prefix, so that a word in the folder's path cannot pass for
        // part of the message.
        EXPECT_NE(text.find(c.words, prefix.size()), std::string::npos) << text;
        // The first line feed has to be the last character, so a second diagnostic line fails
        // here.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
        EXPECT_EQ(written(), stale_image());
        // The output's name alone may remain: a partial or temporary file left behind by a refused
        // build would show up as a second name.
        EXPECT_TRUE(leftovers() == std::vector<std::string>{"manual.img"});

        // The vector starts with a byte in it so that the check below proves the builder clears it
        // on failure, rather than leaving the caller with old contents.
        std::vector<uint8_t> image = {1};
        ImageDiagnostic fault;
        EXPECT_FALSE(image_build(c.manual, image, fault));
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(std::to_string(fault.line) + ":" + std::to_string(fault.column), c.position);
    }
}

// A file that cannot be read has no line or column, so the message names just the path and the
// reason. The older image must survive this refusal as well.
TEST_F(ImageTool, AnInputThatCannotBeReadIsNamedWithItsReason) {
    fs::create_directory(dir_ / "input-dir");
    const struct {
        fs::path input;
        const char* reason;
    } cases[] = {{dir_ / "missing.txt", "no such file or directory"}, {dir_ / "input-dir", "is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.filename().string());
        std::ofstream(output(), std::ios::binary) << "an image of an earlier build";
        EXPECT_EQ(run_on(c.input), 1);
        EXPECT_EQ(diagnostics(), c.input.string() + ": error: cannot read the file: " + c.reason + "\n");
        EXPECT_EQ(written(), stale_image());
    }
}
