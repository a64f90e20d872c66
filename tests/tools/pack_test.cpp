// The packer: its output is as short as any valid packed screen can be
// (against an exhaustive search over the decoder's states), decodes to exactly
// the picture's cells and nothing else, and the tool around it reports faults
// the way the build needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/art/screen_probe.h"
#include "tests/support/system.h"
#include "tools/pack/decode.h"
#include "tools/pack/packer.h"
#include "tools/pack/source_reader.h"

namespace {

PictureCell& cell_of(Picture& picture, int row, int column) {
    return picture.cells[static_cast<size_t>(row * kPictureColumns + column)];
}

int row_length(const Picture& picture, int row) {
    int length = 0;
    while (length < kPictureColumns &&
           picture.cells[static_cast<size_t>(row * kPictureColumns + length)].written)
        ++length;
    return length;
}

// The fewest bytes of any valid packed screen that writes exactly the
// picture, by Dijkstra's search over the decoder's states (row, column,
// attribute). Every code and every run length is tried at every state; a
// step survives only if each cell it writes gets the picture's character and
// attribute and stays among the row's written cells, and a next-row code only
// once the row is complete: a valid screen never comes back to a cell, so no
// other step can still end in the picture. For the same reason the only
// character worth trying, alone or in a 1Ah run, is the next cell's.
class ExhaustiveSearch {
public:
    explicit ExhaustiveSearch(const Picture& picture) : picture_(picture) {
        for (int row = 0; row < kPictureRows; ++row) {
            length_[row] = row_length(picture, row);
            if (length_[row] > 0) last_row_ = row;
        }
    }

    int minimum() {
        if (last_row_ < 0) return 0;
        best_.assign(static_cast<size_t>(state(kPictureRows, 0, 0)), -1);
        queue_.assign(1, {state(0, 0, 0)});
        for (size_t cost = 0; cost < queue_.size(); ++cost) {
            for (size_t k = 0; k < queue_[cost].size(); ++k) {
                const int s = queue_[cost][k];
                if (best_[static_cast<size_t>(s)] >= 0) continue;
                best_[static_cast<size_t>(s)] = static_cast<int>(cost);
                if (s / 256 == last_row_ * 81 + length_[last_row_]) return static_cast<int>(cost);
                expand(cost, s / 256 / 81, s / 256 % 81, s % 256);
            }
        }
        return -1;
    }

private:
    static int state(int row, int column, int attribute) { return (row * 81 + column) * 256 + attribute; }

    const PictureCell& cell(int row, int column) const {
        return picture_.cells[static_cast<size_t>(row * kPictureColumns + column)];
    }

    void go(size_t cost, int bytes, int row, int column, int attribute) {
        const int t = state(row, column, attribute);
        if (best_[static_cast<size_t>(t)] >= 0) return;
        const size_t at = cost + static_cast<size_t>(bytes);
        if (queue_.size() <= at) queue_.resize(at + 1);
        queue_[at].push_back(t);
    }

    // Whether a run of n cells of ch from column still matches: checked one
    // length after the other, so only its last cell is new.
    bool run_fits(int row, int column, int a, uint8_t ch, int n) const {
        if (column + n > length_[row]) return false;
        return cell(row, column + n - 1).ch == ch && cell(row, column + n - 1).attribute == a;
    }

    void expand(size_t cost, int row, int column, int a) {
        for (int b = 0; b < 0x20; ++b) {
            if (b <= 0x0F) {
                go(cost, 1, row, column, (a & 0xF0) | b);
            } else if (b <= 0x17) {
                go(cost, 1, row, column, (a & 0x8F) | ((b - 0x10) << 4));
            } else if (b == 0x18) {
                if (column == length_[row] && row + 1 < kPictureRows) go(cost, 1, row + 1, 0, a);
            } else if (b == 0x19) {
                for (int n = 1; n <= 256 && run_fits(row, column, a, 0x20, n); ++n)
                    go(cost, 2, row, column + n, a);
            } else if (b == 0x1A && column < length_[row]) {
                const uint8_t ch = cell(row, column).ch;
                for (int n = 1; n <= 256 && run_fits(row, column, a, ch, n); ++n)
                    go(cost, 3, row, column + n, a);
            } else if (b == 0x1B) {
                go(cost, 1, row, column, a ^ 0x80);
            }
        }
        if (column < length_[row] && cell(row, column).ch >= 0x20 &&
            run_fits(row, column, a, cell(row, column).ch, 1))
            go(cost, 1, row, column + 1, a);
    }

    const Picture& picture_;
    int length_[kPictureRows] = {};
    int last_row_ = -1;
    std::vector<int> best_;                // the cost of each state reached, or -1
    std::vector<std::vector<int>> queue_;  // states to visit, by cost
};

int exhaustive_minimum(const Picture& picture) { return ExhaustiveSearch(picture).minimum(); }

struct RowCells {
    int row;                          // 1-based
    std::string chars;                // the written prefix
    std::vector<uint8_t> attributes;  // one per character, or one for all
};

Picture picture_of(const std::vector<RowCells>& rows) {
    Picture picture;
    for (const RowCells& cells : rows) {
        for (size_t c = 0; c < cells.chars.size(); ++c) {
            const uint8_t attribute =
                cells.attributes.size() == 1 ? cells.attributes[0] : cells.attributes[c];
            cell_of(picture, cells.row - 1, static_cast<int>(c)) = {static_cast<uint8_t>(cells.chars[c]),
                                                                    attribute, true};
        }
    }
    return picture;
}

std::vector<uint8_t> packed(const Picture& picture) {
    std::vector<uint8_t> bytes;
    PackDiagnostic fault;
    EXPECT_TRUE(pack_picture(picture, bytes, fault)) << fault.message;
    return bytes;
}

// A picture of short rows among the first rows, with runs, blanks,
// characters below 20h and blinking colours, for the exhaustive search.
Picture small_random_picture(std::mt19937& random) {
    const uint8_t chars[] = {0x20, 'A', 'B', 0x00, 0x03, 0x1A, 0xDB};
    const uint8_t attributes[] = {0x00, 0x07, 0x0F, 0x1E, 0x9E, 0x4C, 0xCC};
    Picture picture;
    const int rows = static_cast<int>(random() % 5) + 1;
    PictureCell previous{0x20, 0x07, true};
    for (int row = 0; row < rows; ++row) {
        const int length = random() % 8 == 0 ? 80 : static_cast<int>(random() % 15);
        for (int column = 0; column < length; ++column) {
            if (random() % 10 >= 6) previous = {chars[random() % 7], attributes[random() % 7], true};
            cell_of(picture, row, column) = previous;
        }
    }
    return picture;
}

// A whole-screen picture: any characters and attributes, rows written to any
// length from none to all 80.
Picture random_picture(std::mt19937& random) {
    Picture picture;
    for (int row = 0; row < kPictureRows; ++row) {
        const int kind = static_cast<int>(random() % 4);
        const int length = kind == 0 ? 0 : kind == 1 ? 80 : static_cast<int>(random() % 81);
        PictureCell previous{0x20, 0, true};
        for (int column = 0; column < length; ++column) {
            if (random() % 3 == 0)
                previous = {static_cast<uint8_t>(random() % 256), static_cast<uint8_t>(random() % 256), true};
            cell_of(picture, row, column) = previous;
        }
    }
    return picture;
}

// Packs, decodes with the reader's own decoder, and compares every cell.
void expect_round_trip(const Picture& picture) {
    const std::vector<uint8_t> bytes = packed(picture);
    EXPECT_EQ(packed_screen_fault(bytes.data(), bytes.size()), "");
    fresh_system();
    const std::vector<ProbedCell> cells = probe_packed_screen(bytes.data(), bytes.size());
    for (int i = 0; i < kPictureCells; ++i) {
        const PictureCell& want = picture.cells[static_cast<size_t>(i)];
        const ProbedCell& got = cells[static_cast<size_t>(i)];
        ASSERT_EQ(got.written, want.written) << "row " << i / 80 + 1 << ", column " << i % 80 + 1;
        if (!want.written) continue;
        ASSERT_EQ(got.ch, want.ch) << "row " << i / 80 + 1 << ", column " << i % 80 + 1;
        ASSERT_EQ(got.attribute, want.attribute) << "row " << i / 80 + 1 << ", column " << i % 80 + 1;
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(PackPicture, IsAsShortAsTheExhaustiveSearchOnChosenPictures) {
    const std::string full(80, 'x');
    const struct {
        const char* name;
        std::vector<RowCells> rows;
    } cases[] = {
        {"nothing written", {}},
        {"one blank in attribute 0", {{1, " ", {0x00}}}},
        {"two and three blanks", {{1, "  ", {0x07}}, {2, "   ", {0x07}}}},
        {"three and four equal characters", {{1, "aaa", {0x07}}, {2, "aaaa", {0x07}}}},
        {"characters below 20h, alone and repeated", {{1, std::string("\x01\x02\x02", 3), {0x0F}}}},
        {"byte 00h", {{1, std::string("\0\0 ", 3), {0x07}}}},
        {"foreground, background and blink changes", {{1, "abcde", {0x07, 0x0E, 0x1E, 0x9E, 0x07}}}},
        {"a blank between two colours", {{1, "a b", {0x0C, 0x0F, 0x0C}}}},
        {"a full row, then the next", {{1, full, {0x07}}, {2, "y", {0x07}}}},
        {"two full rows of blanks", {{1, std::string(80, ' '), {0x10}}, {2, std::string(80, ' '), {0x10}}}},
        {"rows left untouched between", {{2, "ab", {0x07}}, {5, "c", {0x07}}}},
        {"only the last row", {{25, "z", {0x07}}}},
        {"a run split by one other cell", {{1, "aaaaabaaaaa", {0x07}}}},
        {"same character, other attribute",
         {{1, "aaaaaaaa", {0x07, 0x07, 0x07, 0x07, 0x87, 0x87, 0x87, 0x87}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = picture_of(c.rows);
        EXPECT_EQ(static_cast<int>(packed(picture).size()), exhaustive_minimum(picture));
    }
}

TEST(PackPicture, IsAsShortAsTheExhaustiveSearchOnRandomSmallPictures) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        const Picture picture = small_random_picture(random);
        ASSERT_EQ(static_cast<int>(packed(picture).size()), exhaustive_minimum(picture));
    }
}

TEST(PackPicture, DecodesToExactlyTheWrittenCellsOfRandomPictures) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        expect_round_trip(random_picture(random));
    }
}

TEST(PackPicture, DecodesToExactlyTheWrittenCellsOfEveryStoredScreen) {
    for (const char* name : {"menu.screen", "closing.screen"}) {
        SCOPED_TRACE(name);
        Picture picture;
        PackDiagnostic fault;
        ASSERT_TRUE(source_read(read_file(std::string(ZOQDOX_SOURCE_DIR) + "/data/" + name), picture, fault))
            << fault.line << ":" << fault.column << ": " << fault.message;
        expect_round_trip(picture);
    }
}

TEST(PackPicture, RefusesAWrittenCellAfterAnUntouchedOneInItsRow) {
    Picture picture;
    cell_of(picture, 3, 0).written = true;
    cell_of(picture, 3, 2).written = true;
    std::vector<uint8_t> bytes{1, 2, 3};
    PackDiagnostic fault;
    EXPECT_FALSE(pack_picture(picture, bytes, fault));
    EXPECT_EQ(fault.message, "row 4, column 3: a written cell after an untouched one");
    EXPECT_TRUE(bytes.empty());
}

// The tool's own decoder, behind --bin, shows what the reader's shows: any
// byte stream, valid or not, over the blanks the reader's clear leaves.
TEST(PackDecodeToBin, AgreesWithTheReadersDecoderOnAnyCodes) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes(random() % 200);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random() % 3 == 0 ? random() % 256 : random() % 0x20 + 0x08);
        fresh_system();
        for (uint16_t offset = 0; offset < 4000; offset += 2) {
            vmem_write(offset, 0x20);
            vmem_write(static_cast<uint16_t>(offset + 1), 0x07);
        }
        unpack_screen(bytes.data(), 0, static_cast<uint16_t>(bytes.size()));
        const std::vector<uint8_t> bin = pack_decode_to_bin(bytes);
        ASSERT_EQ(bin.size(), 4000u);
        for (uint16_t offset = 0; offset < 4000; ++offset)
            ASSERT_EQ(bin[offset], vmem_read(offset)) << offset;
    }
}

namespace {

struct ToolRun {
    int status;
    std::string errors;
};

// Runs the built zoqdox-pack with arguments, in directory.
ToolRun run_pack(const std::filesystem::path& directory, const std::string& arguments) {
    const std::filesystem::path errors = directory / "stderr.txt";
    const std::string command = "cd '" + directory.string() + "' && '" ZOQDOX_BINARY_DIR "/zoqdox-pack' " +
                                arguments + " 2> '" + errors.string() + "'";
    const int status = std::system(command.c_str());
    return {status, read_file(errors.string())};
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string one_row_source(const std::string& glyphs, const std::string& colours) {
    std::string text = "palette\nR  light red on black\nglyphs\n" + glyphs + "\n";
    for (int row = 1; row < 25; ++row) text += "\n";
    text += "colours\n" + colours + "\n";
    for (int row = 1; row < 25; ++row) text += "\n";
    return text;
}

class PackTool : public testing::Test {
protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("zoqdox-pack-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }
    std::filesystem::path directory_;
};

}  // namespace

TEST_F(PackTool, WritesThePackedScreenOrItsBin) {
    write_text(directory_ / "a.screen", one_row_source("Hi", "RR"));
    ASSERT_EQ(run_pack(directory_, "a.screen a.pck").status, 0);
    EXPECT_EQ(read_file((directory_ / "a.pck").string()), std::string("\x0CHi"));
    ASSERT_EQ(run_pack(directory_, "--bin a.screen a.bin").status, 0);
    const std::string bin = read_file((directory_ / "a.bin").string());
    ASSERT_EQ(bin.size(), 4000u);
    EXPECT_EQ(bin.substr(0, 6), std::string("H\x0Ci\x0C \x07"));
    // A BIN goes through the same packer: back to the same BIN.
    ASSERT_EQ(run_pack(directory_, "--bin a.bin b.bin").status, 0);
    EXPECT_EQ(read_file((directory_ / "b.bin").string()), bin);
}

TEST_F(PackTool, ReportsAFaultAtItsPlaceAndLeavesTheOutputAsItWas) {
    const struct {
        const char* name;
        const char* input;
        std::string content;
        std::string message;
    } cases[] = {
        {"a glyph code page 437 lacks", "bad.screen", one_row_source("ab\u20AC", "RRR"),
         "bad.screen:4:3: error: character U+20AC is not in code page 437\n"},
        {"a gap in a row", "gap.screen", one_row_source("a b", "R.R"),
         "gap.screen:30:3: error: written cell after an untouched one: a row is written from column 1 "
         "without a "
         "gap\n"},
        {"a BIN of the wrong size", "short.BIN", std::string(3998, 'x'),
         "short.BIN: error: a BIN 80 columns wide holds whole rows of 160 bytes; this one has 3998 bytes of "
         "data (24 "
         "rows and 158 bytes; --width N gives another width)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(directory_ / c.input, c.content);
        write_text(directory_ / "out.pck", "stale");
        const ToolRun run = run_pack(directory_, std::string(c.input) + " out.pck");
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.errors, c.message);
        EXPECT_EQ(read_file((directory_ / "out.pck").string()), "stale");
    }
}
