// zoqdox-image as a linter and a fixer: every fault of a manual in one run,
// in line order, each saying what --fix does about it; the mended copy that
// --fix writes, which the tool then takes; the spellings it uses.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "document/image_format.h"
#include "tools/image/image_builder.h"
#include "tools/image/manual_lint.h"
#include "tools/image/spelling.h"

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

TEST_F(ImageLint, ReportsWhatBlocksFirstThenEachKindWithItsFix) {
    const std::string manual = std::string("\xEF\xBB\xBF") + "Title\n" +                     // 1
                               "A \xE2\x80\x9Cquote\xE2\x80\x9D and\ta tab\n" +              // 2
                               "fine\n" +                                                    // 3
                               "\x0C\n" +                                                    // 4
                               "Cafe\xCC\x81 \xE2\x80\x94 " + std::string(80, 'x') + "\n" +  // 5
                               "\xE4\xB8\x80 a\xFF" + "b \xE2\x98\xBA\x01\n";                // 6
    write("manual.txt", manual);
    write("manual.img", "an earlier image");
    for (const char* arguments : {"manual.txt manual.img", "--check manual.txt"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(run(arguments), 1);
        const std::vector<std::string> expected = {
            "manual.txt:6:1: error: `\xE4\xB8\x80` U+4E00 CJK UNIFIED IDEOGRAPH-4E00 is not in code page "
            "437; "
            "--fix has no replacement",
            "manual.txt:6:4: error: byte FF is not UTF-8 (the manual must be UTF-8 text); --fix has no "
            "replacement",
            "manual.txt:6:8: error: control character U+0001: a line holds printable characters only; --fix "
            "has no replacement",
            "manual.txt:1:1: error: byte-order mark (U+FEFF) at the start of the file; --fix drops it",
            "manual.txt:2:3: error: `\xE2\x80\x9C` U+201C LEFT DOUBLE QUOTATION MARK is not in code page "
            "437; "
            "--fix writes `\"`",
            "manual.txt:2:9: error: `\xE2\x80\x9D` U+201D RIGHT DOUBLE QUOTATION MARK is not in code page "
            "437; "
            "--fix writes `\"`",
            "manual.txt:2:14: error: tab character (U+0009): a line holds printable characters only; --fix "
            "expands it to spaces up to the next 8-column stop (column 17)",
            "manual.txt:4:1: error: form feed (U+000C, a page break): a line holds printable characters "
            "only; "
            "--fix makes it an empty line",
            "manual.txt:5:5: error: decomposed accent: `e` followed by `\xE2\x97\x8C\xCC\x81` U+0301 "
            "COMBINING "
            "ACUTE ACCENT; --fix composes them into `\xC3\xA9` U+00E9 LATIN SMALL LETTER E WITH ACUTE",
            "manual.txt:5:7: error: `\xE2\x80\x94` U+2014 EM DASH is not in code page 437; --fix writes `--`",
            "manual.txt:5:81: error: line is 88 characters long, at most 80 characters fit; --fix wraps it "
            "at "
            "spaces into 2 lines",
            "manual.txt:6:7: error: `\xE2\x98\xBA` U+263A WHITE SMILING FACE is code page 437's 01h, a "
            "control "
            "code in an image (below 32); --fix writes `:)`",
        };
        EXPECT_EQ(lines_of(read("stderr")), expected);
        EXPECT_EQ(read("manual.img"), "an earlier image");
    }
}

TEST_F(ImageLint, LimitsAndUnmendableFaultsComeFirstAndEachKindIsCounted) {
    // 130 lines with a control code, 200 with a tab and a hyphen, and 4 000
    // full lines: too large from line 3 530 of the full ones on.
    write("manual.txt", repeat("a\x01"
                               "b\n",
                               130) +
                            repeat("a\tb \xE2\x80\x90 c\n", 200) + repeat(std::string(80, 'x') + "\n", 4000));
    EXPECT_EQ(run("--check manual.txt"), 1);
    const std::vector<std::string> lines = lines_of(read("stderr"));
    ASSERT_EQ(lines.size(), 1u + 100 + 1 + 4 + 4) << read("stderr");
    EXPECT_EQ(lines[0].rfind("manual.txt:3819:1: error: the image would take ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("manual.txt:1:2: error: control character U+0001", 0), 0u) << lines[1];
    EXPECT_EQ(lines[100].rfind("manual.txt:100:2: error: control character U+0001", 0), 0u) << lines[100];
    EXPECT_EQ(lines[101], "manual.txt: note: 30 more errors --fix cannot mend not shown (130 in all)");
    EXPECT_EQ(lines[102].rfind("manual.txt:131:2: error: tab character", 0), 0u) << lines[102];
    EXPECT_EQ(lines[104].rfind("manual.txt:133:2: error: tab character", 0), 0u) << lines[104];
    EXPECT_EQ(lines[105], "manual.txt: note: 197 more of these (tabs), 200 in all; --fix mends them");
    EXPECT_EQ(lines[106].rfind("manual.txt:131:5: error: `\xE2\x80\x90` U+2010 HYPHEN", 0), 0u) << lines[106];
    EXPECT_EQ(
        lines[109],
        "manual.txt: note: 197 more of these (`\xE2\x80\x90` U+2010 HYPHEN), 200 in all; --fix mends them");
}

TEST(ManualLint, CharactersFixCannotSpellInARowAreOneFault) {
    const struct {
        const char* name;
        std::string line;
        std::vector<std::string> faults;  // COLUMN: MESSAGE
    } cases[] = {
        {"a name, its words apart",
         "By \xD0\x9F\xD1\x91\xD1\x82\xD1\x80 \xD0\x98\xD0\xBB\xD1\x8C\xD0\xB8\xD1\x87, 1840",
         {"4: 9 characters from column 4 to 13 that --fix cannot spell (`\xD0\x9F` U+041F CYRILLIC CAPITAL "
          "LETTER PE, `\xD1\x91` U+0451 CYRILLIC SMALL LETTER IO, `\xD1\x82` U+0442 CYRILLIC SMALL LETTER "
          "TE, "
          "...); --fix has no replacement"}},
        {"two runs a word apart",
         "\xE4\xB8\x80 and \xFF\xFE",
         {"1: `\xE4\xB8\x80` U+4E00 CJK UNIFIED IDEOGRAPH-4E00 is not in code page 437; --fix has no "
          "replacement",
          "7: 2 characters from column 7 to 8 that --fix cannot spell (byte FF (not UTF-8), byte FE (not "
          "UTF-8)); --fix has no replacement"}},
        {"a spelt character ends a run",
         "\x01\xE2\x80\x94\x02",
         {"1: control character U+0001: a line holds printable characters only; --fix has no replacement",
          "3: control character U+0002: a line holds printable characters only; --fix has no replacement"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualReport report;
        manual_lint(c.line, ManualOptions{}, report);
        std::vector<std::string> faults;
        for (const ManualFault& f : report.blocking)
            faults.push_back(std::to_string(f.column) + ": " + f.message);
        EXPECT_EQ(faults, c.faults);
        EXPECT_EQ(report.blocking_total, static_cast<long>(c.faults.size()));
    }
}

TEST(ManualLint, TheImagesLimitsSayByHowMuchAndFromWhere) {
    const struct {
        const char* name;
        std::string manual;
        size_t image_bytes;               // 0: the default
        std::vector<std::string> faults;  // LINE:COLUMN: MESSAGE, limits first
    } cases[] = {
        {"one byte too many",
         repeat(std::string(80, 'x') + "\n", 3529) + std::string(25, 'y'),
         0,
         {"3530:1: the image would take 300001 bytes, 1 more than the 300000 it holds: the manual does not "
          "fit from this line on; --image-bytes 300001 (the build's -DZOQDOX_IMAGE_BYTES=300001) holds it"}},
        {"far too much, from its line on",
         repeat(std::string(80, 'x') + "\n", 4000),
         0,
         {"3530:1: the image would take 340006 bytes, 40006 more than the 300000 it holds: the manual does "
          "not fit from this line on"
          "; --image-bytes 340006 (the build's -DZOQDOX_IMAGE_BYTES=340006) holds it"}},
        {"a larger image takes it", repeat(std::string(80, 'x') + "\n", 4000), 340006, {}},
        {"a smaller image does not",
         repeat(std::string(80, 'x') + "\n", 20),
         1024,
         {"12:1: the image would take 1706 bytes, 682 more than the 1024 it holds: the manual does "
          "not fit from this line on"
          "; --image-bytes 1706 (the build's -DZOQDOX_IMAGE_BYTES=1706) holds it"}},
        {"three lines too many",
         std::string(32770, '\n'),
         0,
         {"32768:1: the manual has 32770 lines, 3 more than the 32767 an image holds"}},
        {"both, each at its line, before a line's own fault",
         repeat(std::string(4, 'x') + "\n", 32766) + "\t\n" + repeat(std::string(80, 'x') + "\n", 2000),
         0,
         {"32768:1: the manual has 34767 lines, 2000 more than the 32767 an image holds",
          "32827:1: the image would take 464906 bytes, 164906 more than the 300000 it holds: the manual does "
          "not fit from this line on"
          "; --image-bytes 464906 (the build's -DZOQDOX_IMAGE_BYTES=464906) holds it",
          "32767:1: tab character (U+0009): a line holds printable characters only; --fix expands it to "
          "spaces up to the next 8-column stop (column 9)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualReport report;
        ManualOptions options;
        options.image_bytes = c.image_bytes;
        manual_lint(c.manual, options, report);
        std::vector<std::string> faults;
        for (const ManualFault& f : report.limits)
            faults.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + f.message);
        for (const FaultGroup& g : report.groups)
            for (const ManualFault& f : g.first)
                faults.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + f.message);
        EXPECT_EQ(faults, c.faults);
        EXPECT_EQ(report.total, static_cast<long>(c.faults.size()));
        // The builder stops at the first line of them.
        std::vector<uint8_t> image;
        ImageDiagnostic fault;
        const size_t bytes = c.image_bytes ? c.image_bytes : kDocumentImageSize;
        EXPECT_EQ(image_build(c.manual, image, fault, bytes), c.faults.empty());
        if (c.faults.empty()) continue;
        int first = 1 << 30;
        for (const std::string& f : c.faults) first = std::min(first, std::stoi(f));
        EXPECT_EQ(fault.line, first);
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

TEST_F(ImageLint, FixRefusesAMendedManualThatNoLongerFitsNamingTheLine) {
    const struct {
        const char* name;
        std::string manual;
        const char* options;
        std::string fault;
    } cases[] = {
        {"a form feed makes a line more", std::string(32766, '\n') + "\x0C" + "x\n", "",
         "manual.txt:32767:1: error: once mended, the manual has 32768 lines, 1 more than the 32767 an image "
         "holds: from this line on (line 32768 once mended)"},
        // As written the manual takes 21 176 bytes; a wrap makes its lines one more.
        {"tabs make lines longer",
         std::string(50, 'x') + " " + std::string(49, 'x') + "\n" + repeat("\t\t\t\t\t\t\t\tx\n", 1500) +
             repeat("x\n", 10),
         "--image-bytes 100000",
         "manual.txt:1428:1: error: once mended, the image would take 105175 bytes, 5175 more than the "
         "100000 it holds: the manual does not fit from this line on (line 1429 once mended); --image-bytes "
         "105175 (the build's -DZOQDOX_IMAGE_BYTES=105175) holds it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("manual.txt", c.manual);
        EXPECT_EQ(run(std::string("--fix ") + c.options + " manual.txt mended.txt"), 1);
        EXPECT_EQ(lines_of(read("stderr")),
                  (std::vector<std::string>{
                      c.fault, "mended.txt: error: not written: --fix cannot mend the faults above"}));
        EXPECT_FALSE(fs::exists(dir_ / "mended.txt"));
    }
}

TEST_F(ImageLint, ReplaceUnknownWritesItsCharacterForWhatCannotBeSpelt) {
    write("manual.txt", "Ivan \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD and \xE4\xB8\x80 \xE2\x80\x94 done\n");
    EXPECT_EQ(run("--fix --replace-unknown=? manual.txt mended.txt"), 0) << read("stderr");
    EXPECT_EQ(read("mended.txt"), "Ivan ???? and ? -- done\n");
    EXPECT_EQ(read("stdout"), "mended.txt: 1 character replaced, 5 characters without a spelling replaced\n");
    EXPECT_EQ(run("--fix --replace-unknown=\xE2\x96\xA0 manual.txt mended.txt"), 0) << read("stderr");
    EXPECT_EQ(read("mended.txt"),
              "Ivan \xE2\x96\xA0\xE2\x96\xA0\xE2\x96\xA0\xE2\x96\xA0 and \xE2\x96\xA0 -- done\n");
    for (const char* refused : {"--replace-unknown=\xE4\xB8\x80", "--replace-unknown=ab",
                                "--replace-unknown=", "--replace-unknown=\x01"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(run(std::string("--fix ") + refused + " manual.txt other.txt"), 2);
        EXPECT_FALSE(fs::exists(dir_ / "other.txt"));
    }
    EXPECT_EQ(run("--replace-unknown=? manual.txt manual.img"), 2) << "only with --fix";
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

TEST_F(ImageLint, ImageBytesTakesTheSizesAnImageCanHave) {
    write("manual.txt", "\n");
    const struct {
        const char* option;
        int status;
    } cases[] = {
        {"--image-bytes 11", 0},      {"--image-bytes=2785201", 0}, {"--image-bytes 10", 2},
        {"--image-bytes 2785202", 2}, {"--image-bytes 3e5", 2},     {"--image-bytes", 2},
        {"--image-bytes -300000", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(run(std::string("--check manual.txt ") + c.option), c.status) << read("stderr");
        if (c.status == 2) {
            EXPECT_NE(read("stderr").find("--image-bytes"), std::string::npos) << read("stderr");
        }
    }
    ASSERT_EQ(run("--image-bytes 11 manual.txt manual.img"), 0) << read("stderr");
    EXPECT_EQ(read("manual.img"), std::string("\x07\0\0\0\x01\0\0\x06\0\0\0", 11));
}

// A manual in another encoding is named once, with the iconv that converts
// it, instead of a fault for each of its bytes (a Notepad manual gave
// thousands); what iconv makes of it then builds.
TEST_F(ImageLint, NamesTheEncodingOfAManualThatIsNotUtf8Once) {
    std::string notepad = "\xFF\xFE";
    for (const char c : repeat("Caf\xE9 au lait\r\n", 200)) notepad += std::string(1, c) + '\0';
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
        const char* iconv;
    } cases[] = {
        {"UTF-16", notepad, "this is UTF-16 text (with its byte-order mark, as Notepad saves it)", "UTF-16"},
        {"Latin-1", "Caf\xE9 cr\xE8me\nl'\xE9t\xE9 dernier\n", "this is Windows-1252 (Latin-1) text",
         "WINDOWS-1252"},
        {"code page 437", "\xDA\xC4\xC4\xBF\n\xB3\x82t\x82\xB3\n\xC0\xC4\xC4\xD9\n",
         "this is code page 437 text", "IBM437"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("manual.txt", c.bytes);
        for (const char* mode :
             {"--check manual.txt", "manual.txt manual.img", "--fix manual.txt mended.txt"}) {
            EXPECT_EQ(run(mode), 1);
            EXPECT_EQ(read("stderr"), std::string("manual.txt: error: ") + c.says +
                                          ", not UTF-8: the manual is UTF-8 text; convert it with iconv -f " +
                                          c.iconv + " -t UTF-8 manual.txt > manual-utf8.txt\n");
        }
        EXPECT_EQ(std::system(("cd '" + dir_.string() + "' && iconv -f " + c.iconv +
                               " -t UTF-8 manual.txt > manual-utf8.txt")
                                  .c_str()),
                  0);
        EXPECT_EQ(run("manual-utf8.txt converted.img"), 0) << read("stderr");
    }
}

// --fix trims the blanks at a line's end (a line of 78 characters and 3
// blanks was wrapped into two), spells the lookalikes a formatter draws,
// and a lone CR ends a line.
TEST_F(ImageLint, FixTrimsTrailingBlanksSpellsLookalikesAndTakesALoneCr) {
    write("manual.txt", std::string(78, 'x') + "   \n" + "a [|\xE2\x8E\xAA|&] b \xE2\x88\x92" + "1\rnext\n");
    EXPECT_EQ(run("--check manual.txt"), 1);
    EXPECT_EQ(
        read("stderr"),
        "manual.txt:1:81: error: line is 81 characters long, 3 of them blanks at its end; --fix trims them\n"
        "manual.txt:2:5: error: `\xE2\x8E\xAA` U+23AA CURLY BRACKET EXTENSION is not in code page 437; --fix "
        "writes `|`\n"
        "manual.txt:2:12: error: `\xE2\x88\x92` U+2212 MINUS SIGN is not in code page 437; --fix writes "
        "`-`\n");
    EXPECT_EQ(run("--fix manual.txt mended.txt"), 0) << read("stderr");
    EXPECT_EQ(read("mended.txt"), std::string(78, 'x') + "\na [|||&] b -1\nnext\n");
    EXPECT_EQ(read("stdout"), "mended.txt: 2 characters replaced, 1 line trimmed of trailing blanks\n");
}

// --codepage: the faults and the spellings are those of the code page
// chosen, and the image holds its bytes.
TEST_F(ImageLint, SpellsAndChecksInTheCodePageChosen) {
    write("manual.txt", "Caf\xC3\xA9 \xE2\x80\x94 \xD0\x94\xD0\xBE\xD0\xBA\n");  // Café — Док
    EXPECT_EQ(run("--check manual.txt"), 1);
    EXPECT_NE(
        read("stderr").find("3 characters from column 8 to 10 that --fix cannot spell (`\xD0\x94` U+0414"),
        std::string::npos)
        << read("stderr");
    EXPECT_EQ(run("--codepage 866 --fix manual.txt mended.txt"), 0) << read("stderr");
    EXPECT_EQ(read("mended.txt"), "Cafe -- \xD0\x94\xD0\xBE\xD0\xBA\n");
    EXPECT_EQ(run("--codepage=866 mended.txt manual.img"), 0) << read("stderr");
    const std::string image = read("manual.img");
    EXPECT_EQ(image.substr(kImageFirstLine, 12), std::string("Cafe -- \x84\xAE\xAA", 11) + '\0');
    EXPECT_EQ(run("--codepage 1252 --check manual.txt"), 2);
    EXPECT_NE(read("stderr").find(
                  "--codepage takes one of 437, 737, 775, 850, 852, 855, 857, 860, 861, 863, 865, 866"),
              std::string::npos)
        << read("stderr");
}
