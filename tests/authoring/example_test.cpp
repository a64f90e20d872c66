// The example author's reader, checked by what its build made: the document
// image, the two packed screens and the install tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art/unpack.h"
#include "platform/platform.h"
#include "platform/headless/headless.h"
#include "tests/support/screen_cells.h"
#include "tools/pack/source_reader.h"

namespace {

const std::string kOut = ZOQDOX_BINARY_DIR "/example-author";
const std::string kExample = ZOQDOX_SOURCE_DIR "/examples/author";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t u32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
           static_cast<uint8_t>(s[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// Decodes a packed screen on a screen of 0xFF cells, so untouched cells show.
void expect_screen_matches_source(const std::string& packed_path, const std::string& source_path) {
    Picture picture;
    PackDiagnostic fault;
    ASSERT_TRUE(source_read(read_file(source_path), picture, fault)) << fault.message;
    const std::string packed = read_file(packed_path);
    headless_reset();
    for (int i = 0; i < 4000; ++i) vmem_write(static_cast<uint16_t>(i), 0xFF);
    unpack_screen(reinterpret_cast<const uint8_t*>(packed.data()), 0, static_cast<uint16_t>(packed.size()));
    int written = 0;
    for (int cell = 0; cell < kPictureCells; ++cell) {
        SCOPED_TRACE(testing::Message() << "cell " << cell);
        const PictureCell& want = picture.cells[static_cast<size_t>(cell)];
        const uint8_t ch = shown_byte(cell / 80 + 1, cell % 80 + 1);
        const uint8_t attribute = shown_attribute(cell / 80 + 1, cell % 80 + 1);
        if (want.written) {
            ++written;
            ASSERT_EQ(ch, want.ch);
            ASSERT_EQ(attribute, want.attribute);
        } else {
            ASSERT_EQ(ch, 0xFF);
            ASSERT_EQ(attribute, 0xFF);
        }
    }
    EXPECT_GT(written, 0);
}

bool is_executable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

}  // namespace

TEST(ExampleAuthor, ImageCarriesTheExampleManual) {
    const std::string image = read_file(kOut + "/build/generated/manual.img");
    ASSERT_EQ(image.size(), 300000u);
    const std::string manual = read_file(kExample + "/manual.txt");
    const auto lines = static_cast<uint16_t>(std::count(manual.begin(), manual.end(), '\n'));
    EXPECT_EQ(static_cast<uint8_t>(image[4]) | static_cast<uint8_t>(image[5]) << 8, lines);
    // Line 16 of the example, "1. Meetings", through the line table.
    const uint32_t table = u32(image, 0);
    const uint32_t line16 = u32(image, table + 4 * 16);
    EXPECT_STREQ(image.c_str() + line16, "1. Meetings");
    // A box-drawing line arrives as code page 437 bytes.
    EXPECT_EQ(static_cast<uint8_t>(image[u32(image, table + 4 * 7)]), 0xDA);  // "┌"
}

TEST(ExampleAuthor, ScreensAreTheExampleArt) {
    expect_screen_matches_source(kOut + "/build/generated/menu.pck", kExample + "/menu.screen");
    expect_screen_matches_source(kOut + "/build/generated/closing.pck", kExample + "/closing.screen");
    EXPECT_EQ(shown_byte(1, 1), 0xC9);  // the closing frame's corner "╔"
    EXPECT_EQ(shown_attribute(1, 1), 0x02);  // green on black
}

TEST(ExampleAuthor, InstallTreeHoldsReaderToolsAndManPage) {
    for (const char* tool : {"zoqdox", "zoqdox-image", "zoqdox-pack"}) {
        SCOPED_TRACE(tool);
        EXPECT_TRUE(is_executable(kOut + "/prefix/bin/" + tool));
    }
    const std::string page = read_file(kOut + "/prefix/share/man/man1/zoqdox.1");
    EXPECT_NE(page.find(".TH ZOQDOX 1"), std::string::npos);
}
