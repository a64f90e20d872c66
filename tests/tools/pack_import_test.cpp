// The packer's readers of text-art files: each format from small fixtures
// made here, decoded back cell by cell; the window and iCE choices made on
// what they read; the screen source written from a picture and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

#include "tools/pack/ansi_reader.h"
#include "tools/pack/bin_reader.h"
#include "tools/pack/decode.h"
#include "tools/pack/import.h"
#include "tools/pack/packer.h"
#include "tools/pack/source_reader.h"
#include "tools/pack/source_writer.h"
#include "tools/pack/xbin_reader.h"

namespace {

// A SAUCE record: data type, file type, width (TInfo1), flags, font name; a
// comment block of comments lines goes before it.
std::string sauce(int data_type, int file_type, int width, int flags = 0, const std::string& font = "",
                  int comments = 0) {
    // The record is 128 bytes: 7 of "SAUCE00" and 121 after them. Spaces stand in for the text
    // fields that no test here looks at; the number fields from byte 90 on are overwritten below,
    // because a space left there would read as 32.
    std::string record = "SAUCE00" + std::string(121, ' ');
    record.replace(90, 4, std::string(4, '\0'));
    record[94] = static_cast<char>(data_type);
    record[95] = static_cast<char>(file_type);
    // For a BIN (data type 5) the file type carries half the width in columns, so the tests pass
    // 40 for 80 columns, 80 for 160 and 20 for 40, and leave the width argument at 0.
    record[96] = static_cast<char>(width & 0xFF);
    // The width goes in low byte first: 80 becomes 50h 00h, and 300 would become 2Ch 01h.
    record[97] = static_cast<char>(width >> 8);
    record.replace(98, 6, std::string(6, '\0'));
    record[104] = static_cast<char>(comments);
    record[105] = static_cast<char>(flags);
    // The font name fills 22 bytes, padded with zeros: "IBM VGA 850" takes 11 and gets 11 more. A
    // name longer than 22 would make the unsigned subtraction wrap round, so callers must keep to
    // that length.
    record.replace(106, 22, font + std::string(22 - font.size(), '\0'));
    std::string block;
    // Each comment line is a fixed 64 bytes after the 5 of "COMNT", so two lines put 133 bytes
    // before the record. The count stored at byte 104 has to match, as a reader finds the start of
    // the block from it.
    if (comments > 0) block = "COMNT" + std::string(static_cast<size_t>(64 * comments), 'c');
    return block + record;
}

std::string ansi_sauce(int width, int flags = 0, const std::string& font = "") {
    // The 1Ah in front ends the picture, so the record's own bytes are not drawn as text. Data
    // type 1 with file type 1 marks ANSI art, and here the width is the plain number of columns.
    return "\x1A" + sauce(1, 1, width, flags, font);
}

// A BIN of width x height cells, each cell's character and attribute taken
// from its index so that no two neighbours are alike.
std::string bin_cells(int width, int height) {
    std::string bytes;
    for (int i = 0; i < width * height; ++i) {
        // From one cell to the next the character moves by 7 and the attribute by 13, modulo 256:
        // cell 1 is 07h 0Dh, cell 2 is 0Eh 1Ah. A reader that slips by a byte or a cell therefore
        // gives different values. The sequence depends on the index alone and repeats after 256
        // cells.
        bytes += static_cast<char>(i * 7 % 256);
        bytes += static_cast<char>(i * 13 % 256);
    }
    return bytes;
}

// Compares every cell of canvas with the picture the rows describe: chars
// row by row; attributes one for a whole row, or one per character and
// optionally one more for the blanks after them, which are otherwise in the
// blank attribute.
struct ExpectedRows {
    // A string may be shorter than the canvas is wide; the columns after its end are expected to
    // be blanks (20h). The number of strings is the expected height, so a row that is blank but
    // kept needs an empty string.
    std::vector<std::string> chars;
    // One list is needed for each string in chars. A list holds either a single attribute or at
    // least as many as its row has characters, since it is indexed by column. For "AB" with 07h,
    // 07h, 17h, columns 0 and 1 are 07h and the other 78 are 17h.
    std::vector<std::vector<uint8_t>> attributes;
};

// The ASSERT macros leave this function alone, not the test that called it: after a mismatch the
// caller goes on with its next check or case, the failure being recorded already.
void expect_canvas(const Canvas& canvas, int width, const ExpectedRows& want, uint8_t blank = 0x07) {
    ASSERT_EQ(canvas.width, width);
    ASSERT_EQ(canvas.height, static_cast<int>(want.chars.size()));
    // The size is checked before the loop, so that looking up a cell by column and row stays
    // inside the vector.
    ASSERT_EQ(canvas.cells.size(), static_cast<size_t>(canvas.width * canvas.height));
    for (int row = 0; row < canvas.height; ++row) {
        const std::string& chars = want.chars[static_cast<size_t>(row)];
        const std::vector<uint8_t>& attributes = want.attributes[static_cast<size_t>(row)];
        for (int column = 0; column < width; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            const PictureCell& got = canvas.at(column, row);
            const bool drawn = column < static_cast<int>(chars.size());
            uint8_t attribute = blank;
            // A single attribute is tested for first and covers the whole row, blanks included. A
            // one-character row whose blanks differ must therefore list two: " " with 17h, 07h is
            // one blue cell followed by 79 on black.
            if (attributes.size() == 1) {
                attribute = attributes[0];
            } else if (drawn) {
                attribute = attributes[static_cast<size_t>(column)];
            } else if (attributes.size() > chars.size()) {
                attribute = attributes.back();
            }
            // Blanks count as written too: the readers must fill the whole canvas. Cells left
            // unwritten appear later, when a crop window reaches past the picture.
            ASSERT_TRUE(got.written);
            // The cast to an unsigned byte keeps characters from 80h up comparable with the cell's
            // value where char is signed.
            ASSERT_EQ(got.ch, drawn ? static_cast<uint8_t>(chars[static_cast<size_t>(column)]) : 0x20);
            ASSERT_EQ(got.attribute, attribute);
        }
    }
}

PictureCell& cell_of(Picture& picture, int row, int column) {
    // A Picture is a fixed grid of kPictureColumns to a row, whatever the width of the art it came
    // from, so this index differs from that of a Canvas, which goes by its own width.
    return picture.cells[static_cast<size_t>(row * kPictureColumns + column)];
}

}  // namespace

// The width option wins over the record's width, and 80 is used when neither is given. The
// end-of-file mark, a comment block and the record must be cut off before the rows are counted, or
// their bytes would be taken for cells.
TEST(BinRead, TakesAnyWidthFromTheOptionOrTheRecordAndStripsWhatFollowsTheCells) {
    const std::string screen = bin_cells(80, 25);
    const std::string wide = bin_cells(160, 25);
    std::string last_attribute_1a = screen;
    // The string keeps its 4000 bytes; just the attribute of the bottom right cell changes, to the
    // value of the end-of-file mark.
    last_attribute_1a.back() = '\x1A';
    const struct {
        const char* name;
        std::string bytes;
        // 0 means that no --width was given.
        int width_option;
        int width, height;  // the cells are those of bin_cells(width, height)
    } cases[] = {
        {"80 columns, bare", screen, 0, 80, 25},
        {"80 columns, a SAUCE record without the end-of-file mark", screen + sauce(5, 40, 0), 0, 80, 25},
        {"80 columns, the mark, a comment block and the record", screen + '\x1A' + sauce(5, 40, 0, 0, "", 2),
         0, 80, 25},
        {"80 columns, only the mark", screen + '\x1A', 0, 80, 25},
        {"ten rows", bin_cells(80, 10) + '\x1A' + sauce(5, 40, 0), 0, 80, 10},
        {"160 columns from the record", wide + '\x1A' + sauce(5, 80, 0), 0, 160, 25},
        {"160 columns from --width, no record", wide, 160, 160, 25},
        {"160 columns read as 80 without either", wide, 0, 80, 50},
        {"--width over the record", wide + '\x1A' + sauce(5, 80, 0), 80, 80, 50},
        {"the mark after a comment-less record of odd length", bin_cells(40, 3) + '\x1A' + sauce(5, 20, 0), 0,
         40, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ImportNotes notes;
        PackDiagnostic fault;
        // A failed read ends the whole test here, since the checks that follow index the canvas by
        // the expected cells.
        ASSERT_TRUE(bin_read(c.bytes, c.width_option, canvas, notes, fault)) << fault.message;
        ASSERT_EQ(canvas.width, c.width);
        ASSERT_EQ(canvas.height, c.height);
        // Cells depend on their index and not on their row, so the 8000 bytes of a 160 x 25 BIN
        // are also those of an 80 x 50 one. That lets the same data be checked when it is read at
        // the other width.
        const std::string cells = bin_cells(c.width, c.height);
        for (size_t i = 0; i < canvas.cells.size(); ++i) {
            ASSERT_TRUE(canvas.cells[i].written) << i;
            ASSERT_EQ(canvas.cells[i].ch, static_cast<uint8_t>(cells[2 * i])) << i;
            ASSERT_EQ(canvas.cells[i].attribute, static_cast<uint8_t>(cells[2 * i + 1])) << i;
        }
        EXPECT_TRUE(notes.warnings.empty());
        // Many of these attributes have bit 7 set, yet the BIN reader neither reports iCE colours
        // nor warns: for a BIN the record's flag decides the first, and picture_import gives the
        // warning about blinking cells.
        EXPECT_FALSE(notes.ice);
    }
    // A last attribute of 1Ah completes the cells: it is data, not the mark.
    Canvas canvas;
    ImportNotes notes;
    PackDiagnostic fault;
    // Taking the last byte for the mark would leave 3999 bytes, which is no whole number of
    // 160-byte rows, and the read would be refused.
    ASSERT_TRUE(bin_read(last_attribute_1a, 0, canvas, notes, fault));
    EXPECT_EQ(canvas.height, 25);
    EXPECT_EQ(canvas.cells.back().attribute, 0x1A);
}

// The messages give the remainder of the division by the row size: 3999 bytes are 24 rows of 160
// (3840) and 159 over; 8160 bytes are 25 rows of 320 (8000) and 160 over. A file with nothing but
// a record has no cells once the record is cut off, so it is refused like an empty one.
TEST(BinRead, RefusesDataThatDoesNotFillWholeRowsAndReadsTheRecordsFlagsAndFont) {
    const struct {
        const char* name;
        std::string bytes;
        int width_option;
        std::string message;
    } faults[] = {
        {"an empty file", "", 0, "the BIN holds no cells"},
        {"only a record", sauce(5, 40, 0), 0, "the BIN holds no cells"},
        {"one byte short", bin_cells(80, 25).substr(1), 0,
         "a BIN 80 columns wide holds whole rows of 160 bytes; this one has 3999 bytes of data (24 rows and "
         "159 bytes; --width N gives another width)"},
        {"a 160-column BIN of 25 rows and a half", bin_cells(160, 25) + std::string(160, 'x'), 160,
         "a BIN 160 columns wide holds whole rows of 320 bytes; this one has 8160 bytes of data (25 rows and "
         "160 bytes; --width N gives another width)"},
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ImportNotes notes;
        PackDiagnostic fault;
        EXPECT_FALSE(bin_read(c.bytes, c.width_option, canvas, notes, fault));
        // Faults in a BIN belong to no line of text, so the line number stays 0.
        EXPECT_EQ(fault.line, 0);
        EXPECT_EQ(fault.message, c.message);
    }
    Canvas canvas;
    ImportNotes notes;
    PackDiagnostic fault;
    ASSERT_TRUE(
        bin_read(bin_cells(80, 25) + '\x1A' + sauce(5, 40, 0, 0x01, "IBM VGA 850"), 0, canvas, notes, fault));
    // Flag bit 0 of the record is what turns on iCE here; the font name gives a warning but does
    // not make the read fail.
    EXPECT_TRUE(notes.ice);
    ASSERT_EQ(notes.warnings.size(), 1u);
    EXPECT_EQ(notes.warnings[0],
              "the SAUCE record asks for the font \"IBM VGA 850\", which is not carried: the "
              "reader shows the standard code page 437 glyphs");
    // The first read left a warning and the iCE mark in notes; emptying it makes the next check
    // see what the second read adds. The plain name "IBM VGA" is the screen's own font and needs
    // no warning.
    notes = {};
    ASSERT_TRUE(
        bin_read(bin_cells(80, 25) + '\x1A' + sauce(5, 40, 0, 0, "IBM VGA"), 0, canvas, notes, fault));
    EXPECT_TRUE(notes.warnings.empty());
}

// Each case is a short byte string and the whole canvas it must give. The cursor wraps as soon as
// column 80 is filled, so a full row followed by CR LF leaves an empty row between. Rows at the
// foot that are blank on black are dropped from the height, while a coloured blank keeps its row.
TEST(AnsiRead, HonoursEachEscapeOfTheEditors) {
    const std::string full_row(80, 'x');
    const struct {
        const char* name;
        // Literals are split after some escapes because a hex escape takes in as many hex digits
        // as follow: "\x1B" directly before "7" would be read as one longer number.
        std::string bytes;
        int width;
        // ANSI numbers red 1 and blue 4, the screen's attribute the other way round, so ESC [
        // 36;41 m gives 43h. Bold adds 08h and blink 80h. Reverse swaps the two colours but leaves
        // bold on the foreground: 1Ch becomes 49h. In the case of the latest erase, columns 0-4
        // first turn 17h, X is drawn at column 3, columns 4-79 turn 47h and columns 0-1 turn 27h,
        // which leaves 27h, 27h, 17h, 17h and then 47h.
        ExpectedRows want;
    } cases[] = {
        {"text, CR LF", "AB\r\nC", 80, {{"AB", "C"}, {{0x07}, {0x07}}}},
        {"LF alone starts the next row at column 1", "AB\nC", 80, {{"AB", "C"}, {{0x07}, {0x07}}}},
        {"CR alone goes back to column 1", "AB\rX", 80, {{"XB"}, {{0x07}}}},
        {"TAB goes to the next stop of 8", "A\tB", 80, {{"A       B"}, {{0x07}}}},
        {"control bytes are glyphs", "\x01\x07\x08", 80, {{"\x01\x07\x08"}, {{0x07}}}},
        {"foreground and background",
         "\x1B[31mr\x1B[32mg\x1B[34mb\x1B[30;43my\x1B[36;41mc",
         80,
         {{"rgbyc"}, {{0x04, 0x02, 0x01, 0x60, 0x43}}}},
        {"bold brightens the foreground until 22 or 0",
         "\x1B[1;31mR\x1B[22mr\x1B[1m\x1B[37mW\x1B[39mD\x1B[0mw",
         80,
         {{"RrWDw"}, {{0x0C, 0x04, 0x0F, 0x0F, 0x07}}}},
        {"blink until 25, default background 49",
         "\x1B[5;33;44mB\x1B[25mb\x1B[49mn",
         80,
         {{"Bbn"}, {{0x96, 0x16, 0x06}}}},
        {"bright foreground 90-97 and background 100-107",
         "\x1B[91mR\x1B[104mx",
         80,
         {{"Rx"}, {{0x0C, 0x9C}}}},
        {"reverse", "\x1B[1;31;44m\x1B[7mR\x1B[27mN", 80, {{"RN"}, {{0x49, 0x1C}}}},
        {"256-colour numbers below 16", "\x1B[38;5;9mR\x1B[38;5;2;48;5;4mg", 80, {{"Rg"}, {{0x0C, 0x12}}}},
        {"an empty SGR resets", "\x1B[1;44mA\x1B[mB", 80, {{"AB"}, {{0x1F, 0x07}}}},
        {"cursor forward", "A\x1B[3CB\x1B[CC", 80, {{"A   B C"}, {{0x07}}}},
        {"cursor forward stops at the last column",
         "\x1B[200CX",
         80,
         {{std::string(79, ' ') + "X"}, {{0x07}}}},
        {"cursor back, and not past column 1", "ABCD\x1B[2DX\x1B[9DY", 80, {{"YBXD"}, {{0x07}}}},
        {"cursor up and down",
         "A\r\n\r\nB\x1B[2AC\x1B[BD",
         80,
         {{"AC", "  D", "B"}, {{0x07}, {0x07}, {0x07}}}},
        {"cursor up stops at the top row", "\x1B[5AX", 80, {{"X"}, {{0x07}}}},
        {"cursor to a position, H and f",
         "\x1B[3;5HX\x1B[HY\x1B[2;2fZ\x1B[;3HW",
         80,
         {{"Y W", " Z", "    X"}, {{0x07}, {0x07}, {0x07}}}},
        {"save and restore, CSI and ESC 7/8",
         "AB\x1B[sCD\x1B[uX\x1B"
         "7YZ\x1B"
         "8Q",
         80,
         {{"ABXQZ"}, {{0x07}}}},
        {"erase to the end of the row in the current colour",
         "ABCDE\x1B[3D\x1B[44m\x1B[K",
         80,
         {{"AB"}, {{0x07, 0x07, 0x17}}}},
        {"erase to the start of the row", "ABCDE\x1B[2D\x1B[1K", 80, {{"    E"}, {{0x07}}}},
        {"erase the whole row", "ABCDE\x1B[2KF", 80, {{"     F"}, {{0x07}}}},
        {"erase to the end of the picture",
         "AB\r\nCD\x1B[1;2H\x1B[41m\x1B[J",
         80,
         {{"A", ""}, {{0x07, 0x47}, {0x47}}}},
        {"erase to the start of the picture", "AB\r\nCD\x1B[2;1H\x1B[1J", 80, {{"", " D"}, {{0x07}, {0x07}}}},
        {"erase all, and home", "AB\r\nCD\x1B[2JX", 80, {{"X"}, {{0x07}}}},
        {"the latest erase of a cell wins, a character drawn after it stays",
         "ABCD\x1B[44m\x1B[1J\x1B[DX\x1B[41m\x1B[K\x1B[1;2H\x1B[42m\x1B[1K",
         80,
         {{"   X"}, {{0x27, 0x27, 0x17, 0x17, 0x47}}}},
        {"the wrap after column 80", full_row + "y", 80, {{full_row, "y"}, {{0x07}, {0x07}}}},
        {"a full row, then CR LF: one row more",
         full_row + "\r\nz",
         80,
         {{full_row, "", "z"}, {{0x07}, {0x07}, {0x07}}}},
        {"1Ah ends the picture",
         "A\x1A"
         "B",
         80,
         {{"A"}, {{0x07}}}},
        {"rows of blanks on black at the foot are left out",
         "A\r\n   \r\n\x1B[44m\r\n",
         80,
         {{"A"}, {{0x07}}}},
        {"a coloured blank at the foot stays",
         "A\r\n\x1B[44m \r\n",
         80,
         {{"A", " "}, {{0x07}, {0x17, 0x07}}}},
        {"the SAUCE record's width",
         std::string(41, 'w') + ansi_sauce(40),
         40,
         {{std::string(40, 'w'), "w"}, {{0x07}, {0x07}}}},
        {"modes have no effect", "\x1B[?7h\x1B[=1hA\x1B[?25l", 80, {{"A"}, {{0x07}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ImportNotes notes;
        PackDiagnostic fault;
        // With a width option of 0 the reader takes the record's width, 40 in one case, and
        // otherwise 80.
        ASSERT_TRUE(ansi_read(c.bytes, 0, canvas, notes, fault)) << fault.message;
        expect_canvas(canvas, c.width, c.want);
        // The first warning is looked up when the check fails, and then the list has at least one
        // entry, so the index is valid.
        EXPECT_TRUE(notes.warnings.empty()) << notes.warnings[0];
    }
}

// Blink alone does not mean iCE colours; a background of 100-107, the record's flag or the mode
// ESC [ ? 33 h does. Skipped sequences are gathered into one warning with their number and the
// first of them, whose position counts from 0: in "A" followed by ESC it is byte 1.
TEST(AnsiRead, TellsWhatItSkippedWhatTheRecordSaysAndWhenBit7MeansABrightBackground) {
    const struct {
        const char* name;
        std::string bytes;
        int width_option;
        int width;
        bool ice;
        std::vector<std::string> warnings;
    } cases[] = {
        {"plain blink is blink", "\x1B[5mA", 0, 80, false, {}},
        {"bright backgrounds", "\x1B[104mA", 0, 80, true, {}},
        {"the record's iCE flag", "\x1B[5mA" + ansi_sauce(80, 0x01), 0, 80, true, {}},
        {"SyncTERM's switch", "\x1B[?33h\x1B[5mA", 0, 80, true, {}},
        {"--width over the record", "A" + ansi_sauce(40), 100, 100, false, {}},
        {"a font of another code page",
         "A" + ansi_sauce(80, 0, "Amiga Topaz 1"),
         0,
         80,
         false,
         {"the SAUCE record asks for the font \"Amiga Topaz 1\", which is not carried: the reader shows the "
          "standard code page 437 glyphs"}},
        {"sequences it does not know, counted once",
         "A\x1B[1;255;0;0tB\x1B[38;2;1;2;3mC\x1B[5n",
         0,
         80,
         false,
         {"3 escape sequences skipped (not known, or colours beyond the screen's 16), the first ESC [ 1 ; 2 "
          "5 5 ; 0 ; 0 t at byte 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ImportNotes notes;
        PackDiagnostic fault;
        ASSERT_TRUE(ansi_read(c.bytes, c.width_option, canvas, notes, fault)) << fault.message;
        EXPECT_EQ(canvas.width, c.width);
        EXPECT_EQ(notes.ice, c.ice);
        // The whole list is compared, so an extra warning fails the case just as a missing one
        // does.
        EXPECT_EQ(notes.warnings, c.warnings);
    }
    // Whatever it skips, the text around it is drawn.
    Canvas canvas;
    ImportNotes notes;
    PackDiagnostic fault;
    ASSERT_TRUE(ansi_read("A\x1B[1;255;0;0tB\x1B[38;2;1;2;3mC", 0, canvas, notes, fault));
    // The 24-bit colour is skipped and not brought to a near one, so the C keeps the attribute in
    // force before it, 07h.
    expect_canvas(canvas, 80, {{"ABC"}, {{0x07}}});
}

namespace {

// An XBin of the picture "AAAB" / "xyzz" (4 x 2 cells), its cells given as
// data after the header and the optional palette and font.
std::string xbin(uint8_t flags, const std::string& data) {
    // The header is 11 bytes: the name and 1Ah, the width 4 and the height 2 as two bytes each
    // with the low one first, the font height 16 and the flags.
    std::string bytes =
        std::string("XBIN\x1A") + '\x04' + '\0' + '\x02' + '\0' + '\x10' + static_cast<char>(flags);
    // The palette is 16 colours of three bytes. It has to be there when its flag is set, as the
    // reader finds the cells by adding up the sizes of the parts before them.
    if ((flags & 0x01) != 0) bytes += std::string(48, '\x3F');
    // A glyph takes 16 bytes, one for each row of the font height in the header: 4096 bytes for
    // 256 characters, 8192 when flag 10h asks for 512.
    if ((flags & 0x02) != 0) bytes += std::string(16 * ((flags & 0x10) != 0 ? 512 : 256), '\x55');
    return bytes + data;
}

// Character and attribute alternate, 16 bytes for 8 cells. The pieces are apart because "\x1E"
// directly before "A" or "B" would be read as one longer hex escape.
const std::string kXBinPlain =
    "A\x1E"
    "A\x1E"
    "A\x1E"
    "B\x0F"
    "x\x07"
    "y\x07"
    "z\x4C"
    "z\x4C";
// The rows are as wide as the canvas, so there are no blanks after them and each character has its
// own attribute.
const ExpectedRows kXBinPicture = {{"AAAB", "xyzz"}, {{0x1E, 0x1E, 0x1E, 0x0F}, {0x07, 0x07, 0x4C, 0x4C}}};

}  // namespace

// In compressed data the top two bits of a run byte give its kind and the low six its length less
// one: C2h repeats one cell three times, 00h is a single plain cell, 81h shares one attribute
// between two characters, 41h one character between two attributes. A run may cross the end of a
// row. Strings with a zero byte carry the s suffix, as a plain literal would end at that byte when
// turned into a string.
TEST(XBinRead, DecodesPlainAndCompressedCellsAndLeavesOutItsPaletteAndFont) {
    const std::string palette_warning =
        "the XBin's own palette is not carried: the reader shows the standard 16 colours";
    const std::string font_warning =
        "the XBin's own font is not carried: the reader shows the standard code page 437 glyphs";
    const struct {
        const char* name;
        std::string bytes;
        bool ice;
        std::vector<std::string> warnings;
    } cases[] = {
        {"plain", xbin(0x00, kXBinPlain), false, {}},
        // Both repeated, none, the attribute, the character: each kind once.
        {"compressed, one run of each kind",
         xbin(0x04,
              "\xC2"
              "A\x1E"
              "\x00"
              "B\x0F"
              "\x81\x07"
              "xy"
              "\x41"
              "z\x4C\x4C"s),
         false,
         {}},
        {"compressed, a run across the end of a row",
         xbin(0x04,
              "\xC2"
              "A\x1E"
              "\x02"
              "B\x0F"
              "x\x07"
              "y\x07"
              "\xC1"
              "z\x4C"),
         false,
         {}},
        {"with a palette and a font", xbin(0x03, kXBinPlain), false, {palette_warning, font_warning}},
        {"with a 512-character font, compressed",
         xbin(0x16,
              "\xC2"
              "A\x1E"
              "\x00"
              "B\x0F"
              "\x81\x07"
              "xy"
              "\x41"
              "z\x4C\x4C"s),
         false,
         {"the XBin's own font of 512 characters is not carried: the reader shows the standard code page 437 "
          "glyphs, "
          "and a foreground's bit 3, which chose the font's half, as a bright colour"}},
        {"non-blink: bit 7 is a bright background", xbin(0x08, kXBinPlain), true, {}},
        {"a SAUCE record after the data", xbin(0x00, kXBinPlain) + '\x1A' + sauce(6, 0, 4), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ImportNotes notes;
        PackDiagnostic fault;
        ASSERT_TRUE(xbin_read(c.bytes, canvas, notes, fault)) << fault.message;
        // The cases that can be read all hold the same picture, so the palette, the font, the
        // compression and the flags must leave its characters and attributes as they are.
        expect_canvas(canvas, 4, kXBinPicture);
        EXPECT_EQ(notes.ice, c.ice);
        EXPECT_EQ(notes.warnings, c.warnings);
    }
}

// A header cut short gets the same message as a wrong name. A run must be complete: after C2h
// gives three cells, 03h promises four more but one follows, so the read fails. The font case has
// 100 of its 4107 bytes, so the data ends inside the font, before the first cell.
TEST(XBinRead, RefusesAHeaderThatIsNoXBinsAndDataThatEndsEarly) {
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"not an XBin", "XBIX\x1A" + std::string(20, '\0'),
         "an XBin starts with \"XBIN\" and the byte 1Ah; this file does not"},
        {"a header cut short", "XBIN\x1A\x04",
         "an XBin starts with \"XBIN\" and the byte 1Ah; this file does not"},
        {"no cells", std::string("XBIN\x1A") + std::string(4, '\0') + "\x10" + '\0',
         "the XBin holds no picture (0 x 0 cells)"},
        {"plain data one byte short", xbin(0x00, kXBinPlain.substr(1)),
         "the XBin's data ends before its 4 x 2 cells do"},
        {"compressed data cut inside a run",
         xbin(0x04,
              "\xC2"
              "A\x1E"
              "\x03"
              "B\x0F"),
         "the XBin's compressed data ends before its 4 x 2 cells do"},
        {"a font that is not all there", xbin(0x02, "").substr(0, 100),
         "the XBin's data ends before its 4 x 2 cells do"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ImportNotes notes;
        PackDiagnostic fault;
        EXPECT_FALSE(xbin_read(c.bytes, canvas, notes, fault));
        EXPECT_EQ(fault.message, c.message);
    }
}

// The XBIN signature wins over the name "art.bin". A known ending, in capitals or not, wins over
// escapes in the bytes: "art.BIN" starting with ESC is a BIN. For other names a SAUCE record or an
// escape sequence decides, and what is left is taken for screen source. A .screen file stays
// source even with ESC [ in a comment.
TEST(PictureFormat, GoesByTheContentFirstThenTheName) {
    const struct {
        const char* name;
        std::string bytes;
        PictureFormat format;
    } cases[] = {
        {"art.xb", "XBIN\x1A", PictureFormat::kXBin},
        {"art.bin", "XBIN\x1A", PictureFormat::kXBin},
        {"art.XB", "anything", PictureFormat::kXBin},
        {"art.BIN", "\x1B[0m", PictureFormat::kBin},
        {"art.Ans", "palette\n", PictureFormat::kAnsi},
        {"menu.pck",
         "\x0C"
         "Hi",
         PictureFormat::kPacked},
        {"art.dat", std::string(4000, 'x') + '\x1A' + sauce(5, 40, 0), PictureFormat::kBin},
        {"art.dat", "A" + ansi_sauce(80), PictureFormat::kAnsi},
        {"art.asc", "plain text" + std::string("\x1A") + sauce(1, 0, 80), PictureFormat::kAnsi},
        {"art.txt", "\x1B[31mred", PictureFormat::kAnsi},
        {"menu.screen", "# a comment with \x1B[ in it\npalette\n", PictureFormat::kSource},
        {"menu.screen", "palette\n", PictureFormat::kSource},
        {"menu.txt", "nonsense", PictureFormat::kSource},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture_format(c.name, c.bytes), c.format);
    }
}

namespace {

// An ANSI picture of rows lines, line n reading "row n".
std::string tall_ansi(int rows) {
    std::string text;
    // The last CR LF puts the cursor on one more row, but nothing is drawn there, so the picture
    // is exactly rows high.
    for (int row = 0; row < rows; ++row) text += "row " + std::to_string(row) + "\r\n";
    return text;
}

std::string row_text(const Picture& picture, int row, int length) {
    std::string text;
    for (int column = 0; column < length; ++column) {
        const PictureCell& cell = picture.cells[static_cast<size_t>(row * kPictureColumns + column)];
        // An unwritten cell shows as a dot and a written blank as a space, which the crop tests
        // rely on to tell the cleared screen from the picture. The length must not exceed
        // kPictureColumns, or the text would run on into the next row.
        text += cell.written ? static_cast<char>(cell.ch) : '.';
    }
    return text;
}

}  // namespace

// A window may reach past the picture's last row or column, which gives a warning, but its top
// left cell must lie inside the picture, or the import fails.
TEST(PictureImport, TakesTheWindowThatCropGivesAndRefusesALargerPictureWithoutIt) {
    Picture picture;
    std::vector<std::string> warnings;
    PackDiagnostic fault;
    // The default options hold no crop, so 100 rows are refused and not cut to the first 25
    // unasked.
    EXPECT_FALSE(picture_import("tall.ans", tall_ansi(100), {}, picture, warnings, fault));
    EXPECT_EQ(fault.message,
              "the picture is 80 x 100 cells, larger than the 80 x 25 screen: --crop X,Y takes the "
              "80 x 25 window whose top-left cell is column X, row Y (counted from 0)");
    ImportOptions crop;
    crop.crop = true;
    crop.crop_row = 50;
    ASSERT_TRUE(picture_import("tall.ans", tall_ansi(100), crop, picture, warnings, fault)) << fault.message;
    // Screen row 0 shows picture row 50, so screen row 24, the last, shows row 74.
    EXPECT_EQ(row_text(picture, 0, 8), "row 50  ");
    EXPECT_EQ(row_text(picture, 24, 8), "row 74  ");
    // A window past the picture's last row or column leaves those cells
    // untouched.
    crop.crop_row = 90;
    crop.crop_column = 2;
    ASSERT_TRUE(picture_import("tall.ans", tall_ansi(100), crop, picture, warnings, fault)) << fault.message;
    EXPECT_EQ(row_text(picture, 0, 6), "w 90  ");
    // Screen row 9 shows picture row 99, the last one. Starting at column 2 drops "ro" and leaves
    // 78 columns: "w 99", 74 blanks and then two cells that were not written. The warning counts
    // screen rows and columns from 1, while --crop counts from 0.
    EXPECT_EQ(row_text(picture, 9, 80), "w 99" + std::string(74, ' ') + "..");
    EXPECT_EQ(row_text(picture, 10, 80), std::string(80, '.'));
    // ... and says so, naming them.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"--crop 2,90 runs past the picture of 80 x 100 cells: screen rows "
                                       "11-25 and columns 79-80 show none of it, only the cleared screen"});
    warnings.clear();
    // A BIN of 160 columns: the right half's bottom.
    ImportOptions wide;
    wide.width = 160;
    wide.crop = true;
    wide.crop_column = 80;
    wide.crop_row = 25;
    // 16000 bytes at 160 columns make 50 rows, so the window at 80,25 is exactly the lower right
    // quarter.
    const std::string cells = bin_cells(160, 50);
    ASSERT_TRUE(picture_import("wide.bin", cells, wide, picture, warnings, fault)) << fault.message;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            // The top left cell of the screen is picture cell 25 * 160 + 80 = 4080, whose
            // character is byte 8160 and whose attribute is byte 8161.
            const size_t source = static_cast<size_t>((row + 25) * 160 + column + 80);
            ASSERT_EQ(cell_of(picture, row, column).ch, static_cast<uint8_t>(cells[2 * source]));
            ASSERT_EQ(cell_of(picture, row, column).attribute, static_cast<uint8_t>(cells[2 * source + 1]));
        }
    }
    // Its cells' attributes set bit 7: that warning is another test's.
    warnings.clear();
    // Column 160 is the first one outside, as the columns run from 0 to 159. The import is
    // refused, and no warning about the window comes with it.
    wide.crop_column = 160;
    EXPECT_FALSE(picture_import("wide.bin", cells, wide, picture, warnings, fault));
    EXPECT_EQ(fault.message,
              "--crop 160,25 lies outside the picture of 160 x 50 cells (columns 0-159, rows 0-49)");
    EXPECT_TRUE(warnings.empty());
    // An XBin states its width in its header, so a given width is an error and is not quietly
    // passed over.
    ImportOptions width_for_xbin;
    width_for_xbin.width = 80;
    EXPECT_FALSE(picture_import("art.xb", xbin(0, kXBinPlain), width_for_xbin, picture, warnings, fault));
    EXPECT_EQ(fault.message, "--width is for a BIN or ANSI art; this picture gives its own width");
}

// Three cells have bit 7 set in both pictures, 9Eh or 97h, and dim clears that bit: 9Eh becomes
// 1Eh. With no choice made the bit stays and a warning tells the cause; choosing blink gives the
// same cells without it. When a picture has both causes, the one warning is that of iCE colours
// and counts the cells of both, 4 in the case here.
TEST(PictureImport, WarnsOnceOfBlinkOrICEColoursUnlessTheAuthorChoseAndDimKeepsTheDarkBackground) {
    // Three cells on bright backgrounds, one on a dark one.
    const std::string art = "\x1B[1;33;104mabc\x1B[0;44md";
    const std::string blink = "\x1B[5;44mabc\x1B[25md";
    const std::string ice_warning =
        "the picture uses iCE colours (it has bright backgrounds): attribute bit 7 is a bright background "
        "there, but the reader shows it as blink, so 3 cells will blink; --ice dim shows them on the dark "
        "background instead, --ice blink keeps the blink";
    const std::string blink_warning =
        "the picture asks for blink (ESC [ 5 m): 3 cells will blink; --ice dim shows them steady on their "
        "dark background, --ice blink keeps the blink";
    const struct {
        const char* name;
        std::string bytes;
        IceMode ice;
        std::vector<uint8_t> attributes;
        // The warning depends on the cells and not on the sequences seen: blink switched on and
        // off again before the text gives none.
        std::vector<std::string> warnings;
    } cases[] = {
        {"not chosen: blink, and a warning", art, IceMode::kUnset, {0x9E, 0x9E, 0x9E, 0x17}, {ice_warning}},
        {"blink chosen", art, IceMode::kBlink, {0x9E, 0x9E, 0x9E, 0x17}, {}},
        {"dim chosen", art, IceMode::kDim, {0x1E, 0x1E, 0x1E, 0x17}, {}},
        {"blink asked for, not chosen", blink, IceMode::kUnset, {0x97, 0x97, 0x97, 0x17}, {blink_warning}},
        {"blink asked for and chosen", blink, IceMode::kBlink, {0x97, 0x97, 0x97, 0x17}, {}},
        {"dim chosen for blink asked for", blink, IceMode::kDim, {0x17, 0x17, 0x17, 0x17}, {}},
        {"blink asked for, then both",
         blink + "\x1B[104me",
         IceMode::kUnset,
         {0x97, 0x97, 0x97, 0x17},
         {"the picture uses iCE colours (it has bright backgrounds): attribute bit 7 is a bright background "
          "there, but the reader shows it as blink, so 4 cells will blink; --ice dim shows them on the dark "
          "background instead, --ice blink keeps the blink"}},
        {"blink switched on, nothing drawn", "\x1B[5m\x1B[25mabc", IceMode::kUnset, {0x07, 0x07, 0x07}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportOptions options;
        options.ice = c.ice;
        Picture picture;
        std::vector<std::string> warnings;
        PackDiagnostic fault;
        ASSERT_TRUE(picture_import("art.ans", c.bytes, options, picture, warnings, fault)) << fault.message;
        // Just the listed columns are compared, so a case may leave out later cells, as the one
        // with a fourth blinking cell does.
        for (size_t column = 0; column < c.attributes.size(); ++column)
            EXPECT_EQ(cell_of(picture, 0, static_cast<int>(column)).attribute, c.attributes[column])
                << column;
        EXPECT_EQ(warnings, c.warnings);
    }
}

// A BIN of one character on blue, bit 7 clear.
std::string plain_bin(int width, int height) {
    std::string bytes;
    for (int i = 0; i < width * height; ++i) bytes += "x\x1E";
    return bytes;
}

TEST(PictureImport, WarnsOfACropPastTheEndBlinkBitsOfABinOrXBinAndAPictureThatDrawsNothing) {
    std::string bin_blink = plain_bin(80, 25);
    // Attributes are the odd bytes, so 1, 3 and 5 belong to the first three cells; 9Fh has bit 7
    // set, and the warning must count 3.
    for (size_t at = 1; at < 7; at += 2) bin_blink[at] = static_cast<char>(0x9F);
    const std::string blink_bits =
        "the picture sets attribute bit 7 (blink): 3 cells will blink; --ice dim shows them steady on their "
        "dark background, --ice blink keeps the blink";
    const std::string nothing =
        "the picture draws nothing: every cell is a blank on black, as the cleared screen is";
    // The crop cases follow from what is left of the picture: 25 rows from row 3 on fill 22 screen
    // rows, so 23-25 are empty; 34 rows from row 9 on are exactly 25 and give no warning; 81
    // columns from column 2 on are 79, so column 80 alone is empty and the message is in the
    // singular.
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        int crop_column, crop_row;  // -1: no crop
        std::vector<std::string> warnings;
        // The initial value lets the other rows of the table leave the width out; 0 then reaches
        // the import as no width given.
        int width = 0;  // a BIN's, else its default
    } cases[] = {
        {"a crop of 0,3 on a full screen",
         "art.bin",
         plain_bin(80, 25),
         0,
         3,
         {"--crop 0,3 runs past the picture of 80 x 25 cells: screen rows 23-25 show none of it, only the "
          "cleared screen"}},
        {"a crop of 0,33 on 34 rows",
         "tall.ans",
         tall_ansi(34),
         0,
         33,
         {"--crop 0,33 runs past the picture of 80 x 34 cells: screen rows 2-25 show none of it, only the "
          "cleared screen"}},
        {"a crop one column past",
         "wide.bin",
         plain_bin(81, 25),
         2,
         0,
         {"--crop 2,0 runs past the picture of 81 x 25 cells: screen column 80 shows none of it, only the "
          "cleared screen"},
         81},
        {"a crop that fits", "tall.ans", tall_ansi(34), 0, 9, {}},
        {"a BIN's blink bits", "art.bin", bin_blink, -1, -1, {blink_bits}},
        {"an empty ANSI file", "art.ans", "", -1, -1, {nothing}},
        {"an ANSI file of its end-of-file mark alone", "art.ans", "\x1A", -1, -1, {nothing}},
        {"blanks on black", "art.ans", "\x1B[40m   \r\n\x1B[0m ", -1, -1, {nothing}},
        {"one blank on blue draws something", "art.ans", "\x1B[44m ", -1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportOptions options;
        // A column of -1 switches the crop off, and the two lines after this one turn the -1 into
        // 0 so that it does not reach the options.
        options.crop = c.crop_column >= 0;
        options.crop_column = c.crop_column < 0 ? 0 : c.crop_column;
        options.crop_row = c.crop_row < 0 ? 0 : c.crop_row;
        options.width = c.width;
        Picture picture;
        std::vector<std::string> warnings;
        PackDiagnostic fault;
        ASSERT_TRUE(picture_import(c.file, c.bytes, options, picture, warnings, fault)) << fault.message;
        EXPECT_EQ(warnings, c.warnings);
    }
}
