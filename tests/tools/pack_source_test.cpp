// Screen sources: what each part of the text means, every fault reported at
// its line and column (counted in characters) with its message, and the
// source written from a picture.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/pack/decode.h"
#include "tools/pack/packer.h"
#include "tools/pack/source_reader.h"
#include "tools/pack/source_writer.h"

namespace {

// A source with the given palette lines and the given glyph and colour rows
// (1-based row numbers; rows not named are empty).
std::string source(const std::string& palette, const std::map<int, std::string>& glyphs,
                   const std::map<int, std::string>& colours) {
    std::string text = "# a test screen\npalette\n" + palette + "glyphs\n";
    for (int row = 1; row <= 25; ++row) text += (glyphs.count(row) ? glyphs.at(row) : "") + "\n";
    text += "colours\n";
    for (int row = 1; row <= 25; ++row) text += (colours.count(row) ? colours.at(row) : "") + "\n";
    return text;
}

// Line numbers in source() without palette lines: glyph row 1, colour row 1.
constexpr int kGlyphLine1 = 4;
constexpr int kColourLine1 = 30;

const PictureCell& cell(const Picture& picture, int row, int column) {
    return picture.cells[static_cast<size_t>((row - 1) * 80 + column - 1)];
}

}  // namespace

TEST(SourceRead, NamesColoursInWordsOrHex) {
    const struct {
        const char* colour;
        int attribute;
    } cases[] = {
        {"light red on black", 0x0C},
        {"yellow on blue", 0x1E},
        {"blinking white on red", 0xCF},
        {"light gray on black", 0x07},
        {"DARK GREY ON Brown", 0x68},
        {"1e", 0x1E},
        {"9F", 0x9F},
        {"black on light grey", 0x70},
        {"white on black # a comment", 0x0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        Picture picture;
        PackDiagnostic fault;
        ASSERT_TRUE(
            source_read(source(std::string("x ") + c.colour + "\n", {{1, "A"}}, {{1, "x"}}), picture, fault))
            << fault.line << ":" << fault.column << ": " << fault.message;
        EXPECT_EQ(cell(picture, 1, 1).attribute, c.attribute);
    }
}

TEST(SourceRead, TakesGlyphsAsCodePage437AndLeavesCellsAfterAShortColourRowUntouched) {
    Picture picture;
    PackDiagnostic fault;
    const std::string text =
        source("a 07\nb 1E\n", {{1, "\u263A\u2302\u00A0 \u2588#"}, {3, "short"}, {25, std::string(80, 'z')}},
               {{1, "aaaaaab"}, {3, "bbbbbbbb"}, {25, std::string(80, 'b')}});
    ASSERT_TRUE(source_read(text, picture, fault))
        << fault.line << ":" << fault.column << ": " << fault.message;
    const uint8_t row1[] = {0x01, 0x7F, 0xFF, 0x20, 0xDB, '#', 0x20};
    for (int column = 1; column <= 80; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        EXPECT_EQ(cell(picture, 1, column).written, column <= 7);
        if (column <= 7) {
            EXPECT_EQ(cell(picture, 1, column).ch, row1[column - 1]);
        }
        EXPECT_FALSE(cell(picture, 2, column).written);
        EXPECT_EQ(cell(picture, 3, column).written, column <= 8);
        EXPECT_EQ(cell(picture, 25, column).written, true);
    }
    EXPECT_EQ(cell(picture, 1, 7).attribute, 0x1E);
    EXPECT_EQ(cell(picture, 3, 6).ch, 0x20);  // past the end of the glyph row: a blank
    EXPECT_EQ(cell(picture, 3, 8).attribute, 0x1E);
}

TEST(SourceRead, AcceptsCrLfLineEndsCommentsAroundTheLayersAndAGlyphRowThatLooksLikeOne) {
    std::string text =
        "\n# heading\n\npalette\n  # a note\nR light red on black\n\nglyphs\n# not a comment\n";
    for (int row = 2; row <= 25; ++row) text += "\n";
    text += "# between\n\ncolours\nRRRRRRRRRRRRRRR\n";
    for (int row = 2; row <= 25; ++row) text += "\n";
    text += "# the end\n";
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& t : {text, crlf}) {
        Picture picture;
        PackDiagnostic fault;
        ASSERT_TRUE(source_read(t, picture, fault))
            << fault.line << ":" << fault.column << ": " << fault.message;
        EXPECT_EQ(cell(picture, 1, 1).ch, '#');
        EXPECT_EQ(cell(picture, 1, 15).ch, 't');
        EXPECT_EQ(cell(picture, 1, 15).attribute, 0x0C);
    }
}

TEST(SourceRead, ReportsEachFaultAtItsLineAndColumn) {
    const std::string r = "R light red on black\n";
    const int g = kGlyphLine1 + 1, k = kColourLine1 + 1;  // row 1 of each layer with one palette line
    std::string short_layer = "palette\nglyphs\n";
    for (int row = 1; row <= 10; ++row) short_layer += "\n";
    const struct {
        const char* name;
        std::string text;
        int line, column;
        std::string message;
    } cases[] = {
        {"bad UTF-8", source(r, {{1, "ab\xC3("}}, {{1, "RRR"}}), g, 3, "byte sequence is not UTF-8"},
        {"a glyph code page 437 lacks", source(r, {{2, "\u2588\u2588\u20AC"}}, {{2, "RRR"}}), g + 1, 3,
         "character U+20AC is not in code page 437"},
        {"a tab among the glyphs", source(r, {{1, "a\tb"}}, {{1, "RRR"}}), g, 2,
         "control character U+0009 (draw its glyph instead)"},
        {"a glyph row of 81 cells", source(r, {{4, std::string(81, 'x')}}, {}), g + 3, 81,
         "the row has 81 cells, 80 at most"},
        {"a glyph row of 83 cells, three of them of two bytes",
         source(r, {{4, std::string(80, 'x') + "\u2588\u2588\u2588"}}, {}), g + 3, 81,
         "the row has 83 cells, 80 at most"},
        {"a colour row of 81 cells", source(r, {}, {{4, std::string(81, 'R')}}), k + 3, 81,
         "the row has 81 cells, 80 at most"},
        {"a colour key not in the palette", source(r, {{1, "ab"}}, {{1, "RQ"}}), k, 2,
         "colour key 'Q' is not in the palette"},
        {"a blank in the colour layer", source(r, {{1, "a b"}}, {{1, "R R"}}), k, 2,
         "colour key U+0020 is not in the palette"},
        {"a written cell after an untouched one", source(r, {{6, "a  b"}}, {{6, "R..R"}}), k + 5, 4,
         "written cell after an untouched one: a row is written from column 1 without a gap"},
        {"a glyph in an untouched cell", source(r, {{7, "abc"}}, {{7, "RR"}}), g + 6, 3,
         "glyph in a cell the colour layer leaves untouched ('.')"},
        {"an unknown colour name", source("R light pink on black\n", {}, {}), 3, 3,
         "unknown colour \"light pink\""},
        {"a bright background", source("R black on yellow\n", {}, {}), 3, 3,
         "background \"yellow\" is not one of the eight dark colours (blink is \"blinking\")"},
        {"no \"on\"", source("R red\n", {}, {}), 3, 3,
         "colour \"red\" is neither \"[blinking] FG on BG\" nor two hex digits"},
        {"a key defined twice", source(r + "R 0F\n", {}, {}), 4, 1, "colour key 'R' is defined twice"},
        {"a reserved key", source(". 0F\n", {}, {}), 3, 1,
         "a colour key is a printable ASCII character other than '.' and '#'"},
        {"a key of two characters", source("RR 0F\n", {}, {}), 3, 2,
         "a colour key is one character, followed by a blank"},
        {"text before the palette", "  screen  \npalette\n", 1, 1,
         "expected \"palette\" or \"glyphs\", found \"screen\""},
        {"a long line before the palette", std::string(40, 'x') + "\npalette\n", 1, 1,
         "expected \"palette\" or \"glyphs\", found \"" + std::string(30, 'x') + "...\""},
        {"no glyph layer", "palette\nR 0C\n", 2, 1,
         "no \"glyphs\" line: the source ends before its glyph layer"},
        {"a short glyph layer at the end of the file", short_layer, 12, 1,
         "the glyph layer has 10 rows, 25 expected"},
        // Counted where the layer ends, not where 25 rows would have ended.
        {"a short glyph layer before the colours",
         source(r, {}, {}).erase(source(r, {}, {}).find("glyphs\n") + 7, 1), g + 24, 1,
         "the glyph layer has 24 rows, 25 expected"},
        {"a 26th glyph row", source(r, {}, {}).replace(source(r, {}, {}).find("colours"), 7, "x\ncolours"),
         g + 25, 1, "the glyph layer has 26 rows, 25 expected"},
        {"no colours line", source(r, {}, {}).replace(source(r, {}, {}).find("colours"), 7, "colors"), g + 25,
         1, "expected \"colours\" after the 25 glyph rows, found \"colors\""},
        {"a short colour layer before a comment",
         source(r, {}, {}).replace(source(r, {}, {}).rfind("\n\n"), 2, "\n# end\n"), k + 24, 1,
         "the colour layer has 24 rows, 25 expected"},
        {"a short colour layer", source(r, {}, {}).substr(0, source(r, {}, {}).size() - 2), k + 22, 1,
         "the colour layer has 23 rows, 25 expected"},
        {"a 26th colour row", source(r, {}, {}) + "\nRR\n\n# end\n", k + 25, 1,
         "the colour layer has 27 rows, 25 expected"},
        {"text after the comment that ends the colour layer", source(r, {}, {}) + "# end\nextra\n", k + 26, 1,
         "text after the 25 colour rows: \"extra\" (only comments and blank lines may follow)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        PackDiagnostic fault;
        ASSERT_FALSE(source_read(c.text, picture, fault));
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.column, c.column);
        EXPECT_EQ(fault.message, c.message);
    }
}

namespace {

// A picture with every kind of cell a source holds: colours on black and on
// other backgrounds, blinking ones, characters below 20h and FFh, blanks,
// untouched cells after a row's written ones and untouched rows.
Picture varied_picture() {
    Picture picture;
    for (int row = 0; row < 25; row += 2) {
        const int length = row * 3 + 5;
        for (int column = 0; column < length && column < 80; ++column) {
            PictureCell& cell = picture.cells[static_cast<size_t>(row * 80 + column)];
            cell.ch = static_cast<uint8_t>(column % 5 == 0 ? 0x20 : (row * 37 + column * 11) % 255 + 1);
            cell.attribute = static_cast<uint8_t>((row + column / 6) % 40 * 53 % 256);
            cell.written = true;
        }
    }
    return picture;
}

void expect_same_cells(const Picture& got, const Picture& want) {
    for (size_t i = 0; i < got.cells.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i / 80 + 1 << ", column " << i % 80 + 1);
        ASSERT_EQ(got.cells[i].written, want.cells[i].written);
        if (!want.cells[i].written) continue;
        ASSERT_EQ(got.cells[i].ch, want.cells[i].ch);
        ASSERT_EQ(got.cells[i].attribute, want.cells[i].attribute);
    }
}

}  // namespace

TEST(SourceWrite, ReadsBackAsTheSamePictureAndWritesAgainAsTheSameText) {
    const Picture picture = varied_picture();
    std::string text;
    std::vector<std::string> warnings;
    PackDiagnostic fault;
    ASSERT_TRUE(source_write(picture, text, warnings, fault)) << fault.message;
    EXPECT_TRUE(warnings.empty());
    Picture read;
    ASSERT_TRUE(source_read(text, read, fault)) << fault.line << ":" << fault.column << ": " << fault.message;
    expect_same_cells(read, picture);
    std::string again;
    ASSERT_TRUE(source_write(read, again, warnings, fault));
    EXPECT_EQ(again, text);
    // Packed and decoded, the picture is still the same source.
    std::vector<uint8_t> packed;
    ASSERT_TRUE(pack_picture(read, packed, fault)) << fault.message;
    ASSERT_TRUE(source_write(pack_decode_to_picture(packed), again, warnings, fault));
    EXPECT_EQ(again, text);
}

TEST(SourceWrite, NamesColoursOnBlackByTheirLetterAndSaysWhatASourceCannotHold) {
    Picture picture;
    const uint8_t attributes[] = {0x0C, 0x1E, 0x07, 0x9F, 0x0C};
    const char chars[] = {'R', 'y', '\0', 'b', 'r'};
    for (int column = 0; column < 5; ++column)
        picture.cells[static_cast<size_t>(column)] = {static_cast<uint8_t>(chars[column]), attributes[column],
                                                      true};
    std::string text;
    std::vector<std::string> warnings;
    PackDiagnostic fault;
    ASSERT_TRUE(source_write(picture, text, warnings, fault));
    const std::string palette =
        text.substr(text.find("palette\n"), text.find("glyphs\n") - text.find("palette\n"));
    EXPECT_EQ(palette,
              "palette\nw  light grey on black\nR  light red on black\n0  yellow on blue\n"
              "1  blinking white on blue\n");
    const size_t glyphs = text.find("glyphs\n") + 7;
    EXPECT_EQ(text.substr(glyphs, text.find('\n', glyphs) - glyphs), "Ry br");
    const size_t colours = text.find("colours\n") + 8;
    EXPECT_EQ(text.substr(colours, text.find('\n', colours) - colours), "R0w1R");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "1 cell holds the character 00h, which a screen source cannot hold: written as blanks "
              "(20h), which look the same");
}

TEST(SourceWrite, HasAKeyForEachOfUpTo92ColoursAndRefusesMore) {
    // None of them on black, so the keys of the colours on black are taken
    // too once the others run out.
    for (const int count : {92, 93}) {
        SCOPED_TRACE(count);
        Picture picture;
        for (int i = 0; i < count; ++i)
            picture.cells[static_cast<size_t>(i)] = {'x', static_cast<uint8_t>(0x10 + i), true};
        std::string text;
        std::vector<std::string> warnings;
        PackDiagnostic fault;
        const bool written = source_write(picture, text, warnings, fault);
        if (count == 93) {
            EXPECT_FALSE(written);
            EXPECT_EQ(fault.message,
                      "the picture uses 93 different colours; a screen source has keys for 92");
            continue;
        }
        ASSERT_TRUE(written);
        Picture read;
        ASSERT_TRUE(source_read(text, read, fault))
            << fault.line << ":" << fault.column << ": " << fault.message;
        expect_same_cells(read, picture);
    }
}
