// zoqdox-image as a linter and a fixer: every fault of a manual in one run,
// in line order, each saying what --fix does about it; the mended copy that
// --fix writes, which the tool then takes; the spellings it uses.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/image/cp437_spelling.h"
#include "tools/image/image_builder.h"
#include "tools/image/manual_lint.h"

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

class ImageLint : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zoqdox-image-lint-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs zoqdox-image with arguments in the folder; its exit status.
    int run(const std::string& arguments) {
        const std::string command = "cd '" + dir_.string() + "' && '" ZOQDOX_BINARY_DIR "/zoqdox-image' " +
                                    arguments + " >stdout 2>stderr";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const { return file_text(dir_ / name); }

    fs::path dir_;
};

}  // namespace

TEST_F(ImageLint, ReportsEveryFaultOnceInLineOrderWithItsFix) {
    const std::string manual = std::string("\xEF\xBB\xBF") + "Title\n" +                     // 1
                               "A \xE2\x80\x9Cquote\xE2\x80\x9D and\ta tab\n" +              // 2
                               "fine\n" +                                                    // 3
                               "\x0C\n" +                                                    // 4
                               "Cafe\xCC\x81 \xE2\x80\x94 " + std::string(80, 'x') + "\n" +  // 5
                               "\xE4\xB8\x80 a\xFF" + "b \xE2\x98\xBA\x01\n";                // 6
    write("manual.txt", manual);
    write("manual.img", "an earlier image");
    EXPECT_EQ(run("manual.txt manual.img"), 1);
    const std::vector<std::string> expected = {
        "manual.txt:1:1: error: byte-order mark (U+FEFF) at the start of the file; --fix drops it",
        "manual.txt:2:3: error: `\xE2\x80\x9C` U+201C LEFT DOUBLE QUOTATION MARK is not in code page 437; "
        "--fix writes `\"`",
        "manual.txt:2:9: error: `\xE2\x80\x9D` U+201D RIGHT DOUBLE QUOTATION MARK is not in code page 437; "
        "--fix writes `\"`",
        "manual.txt:2:14: error: tab character (U+0009): a line holds printable characters only; --fix "
        "expands it to spaces up to the next 8-column stop (column 17)",
        "manual.txt:4:1: error: form feed (U+000C, a page break): a line holds printable characters only; "
        "--fix makes it an empty line",
        "manual.txt:5:5: error: decomposed accent: `e` followed by `\xE2\x97\x8C\xCC\x81` U+0301 COMBINING "
        "ACUTE ACCENT; --fix composes them into `\xC3\xA9` U+00E9 LATIN SMALL LETTER E WITH ACUTE",
        "manual.txt:5:7: error: `\xE2\x80\x94` U+2014 EM DASH is not in code page 437; --fix writes `--`",
        "manual.txt:5:81: error: line is 88 characters long, at most 80 characters fit; --fix wraps it at "
        "spaces into 2 lines",
        "manual.txt:6:1: error: `\xE4\xB8\x80` U+4E00 CJK UNIFIED IDEOGRAPH-4E00 is not in code page 437; "
        "--fix has no replacement",
        "manual.txt:6:4: error: byte FF is not UTF-8 (the manual must be UTF-8 text); --fix has no "
        "replacement",
        "manual.txt:6:7: error: `\xE2\x98\xBA` U+263A WHITE SMILING FACE is code page 437's 01h, a control "
        "code in an image (below 32); --fix writes `:)`",
        "manual.txt:6:8: error: control character U+0001: a line holds printable characters only; --fix has "
        "no replacement",
    };
    EXPECT_EQ(lines_of(read("stderr")), expected);
    EXPECT_EQ(read("manual.img"), "an earlier image");
}

TEST_F(ImageLint, StopsAfterAHundredFaultsWithTheNumberLeft) {
    write("manual.txt", repeat("a\tb\n", 130) + "\xE2\x80\xA6");
    EXPECT_EQ(run("manual.txt manual.img"), 1);
    const std::vector<std::string> lines = lines_of(read("stderr"));
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[99].rfind("manual.txt:100:2: error: tab", 0), 0u) << lines[99];
    EXPECT_EQ(lines[100], "manual.txt: note: 31 more errors not shown (131 in all)");
}

TEST(ManualLint, TheImagesLimitsSayByHowMuchAndFromWhere) {
    const struct {
        const char* name;
        std::string manual;
        std::vector<std::string> faults;  // LINE:COLUMN: MESSAGE
    } cases[] = {
        {"one byte too many",
         repeat(std::string(80, 'x') + "\n", 3529) + std::string(25, 'y'),
         {"3530:1: the image would take 300001 bytes, 1 more than the 300000 it holds: the manual does not "
          "fit from this line on"}},
        {"far too much, from its line on",
         repeat(std::string(80, 'x') + "\n", 4000),
         {"3530:1: the image would take 340006 bytes, 40006 more than the 300000 it holds: the manual does "
          "not fit from this line on"}},
        {"three lines too many",
         std::string(32770, '\n'),
         {"32768:1: the manual has 32770 lines, 3 more than the 32767 an image holds"}},
        {"both, each at its line, with a line's own fault among them",
         repeat(std::string(4, 'x') + "\n", 32766) + "\t\n" + repeat(std::string(80, 'x') + "\n", 2000),
         {"32767:1: tab character (U+0009): a line holds printable characters only; --fix expands it to "
          "spaces up to the next 8-column stop (column 9)",
          "32768:1: the manual has 34767 lines, 2000 more than the 32767 an image holds",
          "32827:1: the image would take 464906 bytes, 164906 more than the 300000 it holds: the manual does "
          "not fit from this line on"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualReport report;
        manual_lint(c.manual, 100, report);
        std::vector<std::string> faults;
        for (const ManualFault& f : report.faults)
            faults.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + f.message);
        EXPECT_EQ(faults, c.faults);
        EXPECT_EQ(report.total, static_cast<long>(c.faults.size()));
        // The builder stops at the first of them.
        std::vector<uint8_t> image;
        ImageDiagnostic fault;
        ASSERT_FALSE(image_build(c.manual, image, fault));
        EXPECT_EQ(std::to_string(fault.line) + ":" + std::to_string(fault.column),
                  c.faults[0].substr(0, c.faults[0].find(": ")));
    }
}

TEST_F(ImageLint, FixWritesAMendedCopyTheToolTakesAndSaysWhatChanged) {
    // One fault of each kind --fix mends.
    const std::string manual =
        std::string("\xEF\xBB\xBF") +
        "\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 text \xE2\x80\x94 with\xE2\x80\xA6 it\xE2\x80\x99s\r\n" +
        "\tTabbed\tcell\r\n" + "\x0C\n" +
        "Cafe\xCC\x81 \xC2\xA9 2024, 5 \xE2\x82\xAC, 3 \xC3\x97 4,\xE2\x80\x83spaced\n" +
        "\xE2\x80\xA2 item \xE2\x86\x92 next \xE2\x86\x91 up\n" + "   " + repeat("word ", 19) + "last\n" +
        "  " + std::string(85, 'x') + "\n" + "\xC3\xA4\xE2\x94\x82 kept as written\n";
    write("manual.txt", manual);
    EXPECT_EQ(run("--fix manual.txt manual.txt"), 1);
    EXPECT_EQ(read("manual.txt"), manual);
    ASSERT_EQ(run("--fix manual.txt mended.txt"), 0) << read("stderr");
    const std::string mended =
        "\"Quoted\" - text -- with... it's\n"
        "        Tabbed  cell\n"
        "\n"
        "Caf\xC3\xA9 (C) 2024, 5 EUR, 3 x 4, spaced\n"
        "o item -> next ^ up\n"
        "   " +
        repeat("word ", 14) +
        "word\n"
        "   word word word word last\n"
        "  " +
        std::string(78, 'x') +
        "\n"
        "  " +
        std::string(7, 'x') +
        "\n"
        "\xC3\xA4\xE2\x94\x82 kept as written\n";
    EXPECT_EQ(read("mended.txt"), mended);
    EXPECT_EQ(read("stdout"),
              "mended.txt: 1 byte-order mark dropped, 2 CR LF line ends made LF, 1 form feed made an empty "
              "line, 2 tabs expanded, 1 accent composed, 13 characters replaced, 2 lines wrapped, "
              "1 word cut\n");
    EXPECT_EQ(read("stderr"),
              "manual.txt:7:81: warning: a word of 85 characters is longer than a line; "
              "--fix cut it after column 80\n");
    EXPECT_EQ(read("manual.txt"), manual);
    EXPECT_EQ(run("mended.txt manual.img"), 0) << read("stderr");
    EXPECT_EQ(read("stderr"), "");
    // Nothing left to mend.
    EXPECT_EQ(run("--fix mended.txt again.txt"), 0);
    EXPECT_EQ(read("stdout"), "again.txt: nothing to change\n");
    EXPECT_EQ(read("again.txt"), mended);
}

TEST_F(ImageLint, FixWritesNothingWhenAFaultHasNoReplacement) {
    const std::string manual =
        "ok \xE2\x80\x9C"
        "fine\xE2\x80\x9D\n\tthen \xE2\x86\xA6 and \xE4\xB8\x80\n";
    write("manual.txt", manual);
    write("mended.txt", "an earlier copy");
    EXPECT_EQ(run("--fix manual.txt mended.txt"), 1);
    EXPECT_EQ(lines_of(read("stderr")),
              (std::vector<std::string>{
                  "manual.txt:2:7: error: `\xE2\x86\xA6` U+21A6 RIGHTWARDS ARROW FROM BAR is not in code "
                  "page 437; --fix has no replacement",
                  "manual.txt:2:13: error: `\xE4\xB8\x80` U+4E00 CJK UNIFIED IDEOGRAPH-4E00 is not in code "
                  "page 437; --fix has no replacement",
                  "mended.txt: error: not written: --fix cannot mend the faults above"}));
    EXPECT_EQ(read("mended.txt"), "an earlier copy");
    EXPECT_EQ(read("stdout"), "");
}

TEST_F(ImageLint, FixRefusesAMendedManualThatNoLongerFits) {
    // 32 767 lines fit; one form feed makes a line more.
    write("manual.txt", std::string(32766, '\n') + "\x0C" + "x\n");
    EXPECT_EQ(run("--fix manual.txt mended.txt"), 1);
    EXPECT_EQ(lines_of(read("stderr")),
              (std::vector<std::string>{
                  "manual.txt: error: once mended, the manual has 32768 lines, 1 more than the 32767 an "
                  "image holds",
                  "mended.txt: error: not written: --fix cannot mend the faults above"}));
    EXPECT_FALSE(fs::exists(dir_ / "mended.txt"));
}

TEST(SpellingFind, GivesTheClosestCodePage437SpellingWhateverTheLocale) {
    // The process runs in the C locale, under which glibc's own
    // transliteration knows no accented letters.
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    const struct {
        char32_t code_point;
        bool found;
        std::string bytes;
    } cases[] = {
        {0x0151, true, "o"},     // ő, from the accented-letter tables
        {0x201E, true, ",,"},    // „
        {0x2192, true, "->"},    // →, a control position in code page 437
        {0x2191, true, "^"},     // ↑, from the short list
        {0x25AA, true, "\xFE"},  // ▪ as ■
        {0x00B5, true, "\xE6"},  // µ as code page 437's mu, strictly
        {0x202F, true, "\xFF"},  // a narrow no-break space as the no-break space
        {0x200B, true, ""},      // a zero-width space is dropped
        {0xFF1F, true, "?"},     // a full-width question mark is a question mark
        {0x21A6, false, ""},     // ↦: iconv's "?" is no spelling
        {0x4E00, false, ""},     // 一
        {0x00A7, false, ""},     // §: code page 437's 15h, and no other spelling
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.code_point));
        std::string bytes = "left over";
        EXPECT_EQ(spelling_find(c.code_point, bytes), c.found ? 1 : 0);
        EXPECT_EQ(bytes, c.bytes);
    }
}
