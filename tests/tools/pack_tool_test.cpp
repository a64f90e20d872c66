// The zoqdox-pack program on the command line: art of other formats in, a
// screen source out and back, the menu check's warnings and errors, and the
// options it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tools/pack/decode.h"
#include "tools/pack/source_reader.h"
#include "tools/pack/source_writer.h"

namespace {

struct PackRun {
    int status;  // the exit status, or -1 when the tool did not exit
    std::string out, errors;
};

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class PackCommand : public testing::Test {
protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("zoqdox-pack-command-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    PackRun pack(const std::string& arguments) const {
        const std::string command = "cd '" + directory_.string() +
                                    "' && '" ZOQDOX_BINARY_DIR "/zoqdox-pack' " + arguments +
                                    " > out.txt 2> errors.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(directory_ / "out.txt"),
                read_file(directory_ / "errors.txt")};
    }
    std::filesystem::path path(const char* name) const { return directory_ / name; }

    std::filesystem::path directory_;
};

// The stored menu moved one row down: its labels sit on rows 18 and 19.
std::string menu_a_row_down() {
    const std::string text = read_file(std::string(ZOQDOX_SOURCE_DIR) + "/data/menu.screen");
    Picture menu, moved;
    PackDiagnostic fault;
    EXPECT_TRUE(source_read(text, menu, fault)) << fault.message;
    for (size_t i = 80; i < moved.cells.size(); ++i) moved.cells[i] = menu.cells[i - 80];
    std::string source;
    std::vector<std::string> warnings;
    EXPECT_TRUE(source_write(moved, source, warnings, fault));
    return source;
}

}  // namespace

TEST_F(PackCommand, PacksAnsiArtAndWarnsOnceOfItsICEColours) {
    write_file(path("art.ans"), "\x1B[0;1;33;104mHi!\x1B[0m\r\nok\x1A");
    const PackRun run = pack("art.ans art.pck");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors,
              "art.ans: warning: the picture uses iCE colours (it has bright backgrounds): attribute bit 7 "
              "is a bright "
              "background there, but the reader shows it as blink, so 3 cells will blink; --ice dim shows "
              "them on the "
              "dark background instead, --ice blink keeps the blink\n");
    const std::string bytes = read_file(path("art.pck"));
    const Picture picture = pack_decode_to_picture({bytes.begin(), bytes.end()});
    EXPECT_EQ(picture.cells[0].ch, 'H');
    EXPECT_EQ(picture.cells[0].attribute, 0x9E);
    EXPECT_EQ(picture.cells[80].ch, 'o');
    EXPECT_EQ(picture.cells[80].attribute, 0x07);
    EXPECT_FALSE(picture.cells[160].written);

    const PackRun dim = pack("--ice dim art.ans art.pck");
    ASSERT_EQ(dim.status, 0);
    EXPECT_EQ(dim.errors, "");
    const std::string dimmed = read_file(path("art.pck"));
    EXPECT_EQ(pack_decode_to_picture({dimmed.begin(), dimmed.end()}).cells[0].attribute, 0x1E);
}

TEST_F(PackCommand, WritesASourceThatPacksAndComesBackAsTheSameFile) {
    write_file(path("art.ans"),
               "\x1B[1;31mRed\x1B[0;44m on blue\r\n\x1B[5;32mblink\x1B[0m\r\n\r\n\xDB\xB0\x01");
    ASSERT_EQ(pack("--source art.ans art.screen").status, 0);
    const std::string source = read_file(path("art.screen"));
    const PackRun packed = pack("art.screen art.pck");
    ASSERT_EQ(packed.status, 0) << packed.errors;
    ASSERT_EQ(pack("--source art.pck again.screen").status, 0);
    EXPECT_EQ(read_file(path("again.screen")), source);
    ASSERT_EQ(pack("--source art.screen once-more.screen").status, 0);
    EXPECT_EQ(read_file(path("once-more.screen")), source);
    // And the art packs to the same screen directly.
    ASSERT_EQ(pack("art.ans direct.pck").status, 0);
    EXPECT_EQ(read_file(path("direct.pck")), read_file(path("art.pck")));
}

TEST_F(PackCommand, ChecksAMenuWithWarningsOrWithErrorsThatLeaveNoOutput) {
    write_file(path("menu.screen"), menu_a_row_down());
    const std::string fault =
        "row 17, columns 30-51: no visible character where the reader expects the label of its first choice; "
        "its "
        "highlight would sit on blanks\n";
    const PackRun warned = pack("--menu menu.screen menu.pck");
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.errors, "menu.screen: warning: " + fault);
    EXPECT_TRUE(std::filesystem::exists(path("menu.pck")));
    std::filesystem::remove(path("menu.pck"));
    const PackRun refused = pack("--menu=error menu.screen menu.pck");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "menu.screen: error: " + fault);
    EXPECT_FALSE(std::filesystem::exists(path("menu.pck")));
    // Unchecked, the same picture packs silently.
    const PackRun unchecked = pack("menu.screen menu.pck");
    EXPECT_EQ(unchecked.status, 0);
    EXPECT_EQ(unchecked.errors, "");
    const PackRun stored = pack("--menu=error '" ZOQDOX_SOURCE_DIR "/data/menu.screen' menu.pck");
    EXPECT_EQ(stored.status, 0);
    EXPECT_EQ(stored.errors, "");
    // A check writes nothing; asked to check the menu, its faults are errors unless =warn.
    std::filesystem::remove(path("menu.pck"));
    const struct {
        const char* arguments;
        int status;
        std::string errors;
    } checks[] = {
        {"--check --menu menu.screen", 1, "menu.screen: error: " + fault},
        {"--check --menu=error menu.screen", 1, "menu.screen: error: " + fault},
        {"--check --menu=warn menu.screen", 0, "menu.screen: warning: " + fault},
        {"--check menu.screen", 0, ""},
        {"--check menu.screen menu.pck", 2, ""},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.arguments);
        const PackRun run = pack(c.arguments);
        EXPECT_EQ(run.status, c.status);
        if (c.status != 2) {
            EXPECT_EQ(run.errors, c.errors);
        }
        EXPECT_FALSE(std::filesystem::exists(path("menu.pck")));
    }
}

TEST_F(PackCommand, RefusesALargePictureWithoutCropAndBadCommandLines) {
    std::string tall;
    for (int row = 0; row < 30; ++row) tall += "row\r\n";
    write_file(path("tall.ans"), tall);
    write_file(path("wide.bin"), std::string(8000, 'x'));
    const struct {
        const char* arguments;
        int status;
        std::string errors;
    } cases[] = {
        {"tall.ans out.pck", 1,
         "tall.ans: error: the picture is 80 x 30 cells, larger than the 80 x 25 screen: --crop X,Y takes "
         "the 80 x 25 "
         "window whose top-left cell is column X, row Y (counted from 0)\n"},
        {"--width 160 --crop 80,25 wide.bin out.pck", 1,
         "wide.bin: error: --crop 80,25 lies outside the picture of 160 x 25 cells (columns 0-159, rows "
         "0-24)\n"},
        {"--width 0 wide.bin out.pck", 2,
         "zoqdox-pack: --width takes a number of columns from 1 to 65535, not \"0\"\n"},
        {"--crop 3 wide.bin out.pck", 2,
         "zoqdox-pack: --crop takes two numbers X,Y (the column and row of the window's top-left cell, from "
         "0), not "
         "\"3\"\n"},
        {"--ice=bright wide.bin out.pck", 2, "zoqdox-pack: --ice takes blink or dim, not \"bright\"\n"},
        {"--menu=maybe wide.bin out.pck", 2, "zoqdox-pack: --menu takes warn or error, not \"maybe\"\n"},
        {"--bin --source wide.bin out.pck", 2, "zoqdox-pack: --bin and --source cannot be given together\n"},
        {"--crop", 2, "zoqdox-pack: --crop needs a value\n"},
        {"--fast wide.bin out.pck", 2, "zoqdox-pack: unknown option --fast\n"},
        {"wide.bin", 2, "zoqdox-pack: INPUT and OUTPUT are needed\n"},
        {"wide.bin out.pck more", 2, "zoqdox-pack: only INPUT and OUTPUT are taken, not \"more\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const PackRun run = pack(c.arguments);
        EXPECT_EQ(run.status, c.status);
        // One line, the usage after the fault.
        std::string errors = c.errors;
        if (c.status == 2)
            errors.insert(errors.size() - 1,
                          " (usage: zoqdox-pack [OPTION]... INPUT OUTPUT; --help tells more)");
        EXPECT_EQ(run.errors, errors);
        EXPECT_FALSE(std::filesystem::exists(path("out.pck")));
    }
    const PackRun help = pack("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: zoqdox-pack [OPTION]... INPUT OUTPUT\n", 0), 0u);
    EXPECT_EQ(help.errors, "");
}

// ANSI art saved in UTF-8 (toilet, an editor saving UTF-8) is named once
// and not packed into glyphs two or three a character; the same art in the
// code page packs; a PDF or a gzip file gets the hint that fits it.
TEST_F(PackCommand, NamesUtf8AnsiArtAndHintsAtWhatEachForeignFileNeeds) {
    write_file(path("utf8.ans"), "Caf\xC3\xA9 \xE2\x96\x88\xE2\x96\x88\r\n");
    const PackRun utf8 = pack("utf8.ans utf8.pck");
    EXPECT_EQ(utf8.status, 1);
    EXPECT_EQ(
        utf8.errors,
        "utf8.ans: error: this ANSI art is written in UTF-8, not in code page 437 as ANSI art is: convert it "
        "with iconv -f UTF-8 -t IBM437//TRANSLIT (toilet and figlet write it so with --export ansi)\n");
    EXPECT_FALSE(std::filesystem::exists(path("utf8.pck")));
    write_file(path("cp437.ans"), "Caf\x82 \xDB\xDB\r\n");
    EXPECT_EQ(pack("cp437.ans cp437.pck").status, 0);
    const struct {
        const char* file;
        const char* bytes;
        const char* hint;
    } foreign[] = {{"art.ans.gz", "\x1F\x8B\x08", "unpack it with gunzip first"},
                   {"manual.pdf", "%PDF-1.4", "a document is no picture"},
                   {"photo.png", "\x89PNG\r\n\x1A\n", "img2txt (libcaca) turns a picture into ANSI art"}};
    for (const auto& f : foreign) {
        SCOPED_TRACE(f.file);
        write_file(path(f.file), f.bytes);
        const PackRun run = pack(std::string("--check ") + f.file);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(f.hint), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("img2txt") != std::string::npos, std::string(f.hint).find("img2txt") == 0);
    }
}

// ANSI art is bytes: drawn for code page 437, its frames that are letters in
// the build's code page are warned of; in 437, or where the glyphs agree,
// nothing is said.
TEST_F(PackCommand, WarnsOfFramesThatAreLettersInTheCodePageChosen) {
    write_file(path("frame.ans"), "\xDA\xC4\xB5\xBF\r\n\xB3 \xB6 \xB3\r\n");
    const PackRun in_850 = pack("--codepage 850 --check frame.ans");
    EXPECT_EQ(in_850.status, 0);
    EXPECT_EQ(
        in_850.errors,
        "frame.ans: warning: 2 cells hold bytes that are frames or blocks in code page 437 but other "
        "characters "
        "in code page 850 (B5h \xE2\x95\xA1 as \xC3\x81, B6h \xE2\x95\xA2 as \xC3\x82): art drawn for 437 "
        "shows so here; a screen source keeps its glyphs\n");
    EXPECT_EQ(pack("--check frame.ans").errors, "");
    write_file(path("plain.ans"), "\xDA\xC4\xBF\r\n");
    EXPECT_EQ(pack("--codepage 866 --check plain.ans").errors, "");
}
