// DOS colours on the terminal: the swapped bit order of ANSI numbers, bright
// foregrounds as colours 8-15 or as bold, the blink bit, the mode from the
// number of colours, and reverse video, underline and blanks standing in for
// colours on a terminal without them.
#include "platform/terminal/colours.h"

#include <gtest/gtest.h>

TEST(TerminalColours, DosNumbersSwapBlueAndRed) {
    // DOS: 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey.
    // ANSI: 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int dos = 0; dos < 16; ++dos) {
        SCOPED_TRACE(dos);
        EXPECT_EQ(colour_from_dos(dos), ansi[dos]);
        EXPECT_EQ(colour_to_dos(ansi[dos]), dos);
    }
}

TEST(TerminalColours, AttributesByColourMode) {
    struct Case {
        const char* name;
        uint8_t attribute;
        ColourMode mode;
        CellColours expected;
    } cases[] = {
        {"yellow on blue, 16 colours", 0x1E, ColourMode::kColours16, {11, 4, false, false}},
        {"yellow on blue, 8 colours: brown in bold", 0x1E, ColourMode::kColours8, {3, 4, true, false}},
        {"black on light grey", 0x70, ColourMode::kColours8, {0, 7, false, false}},
        {"light red on black", 0x0C, ColourMode::kColours16, {9, 0, false, false}},
        {"dark grey, 8 colours: black in bold", 0x08, ColourMode::kColours8, {0, 0, true, false}},
        {"white on red", 0x4F, ColourMode::kColours16, {15, 1, false, false}},
        {"blink bit on cyan", 0xB0, ColourMode::kColours16, {0, 6, false, true}},
        {"blink with black", 0x80, ColourMode::kColours8, {0, 0, false, true}},
        {"bright on a monochrome terminal", 0x0F, ColourMode::kMono, {7, 0, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CellColours got = colour_for_attribute(c.attribute, c.mode);
        EXPECT_EQ(got.fg, c.expected.fg);
        EXPECT_EQ(got.bg, c.expected.bg);
        EXPECT_EQ(got.bold, c.expected.bold);
        EXPECT_EQ(got.blink, c.expected.blink);
    }
}

TEST(TerminalColours, ModeFollowsTheNumberOfColours) {
    EXPECT_EQ(colour_mode_for(256), ColourMode::kColours16);
    EXPECT_EQ(colour_mode_for(16), ColourMode::kColours16);
    EXPECT_EQ(colour_mode_for(15), ColourMode::kColours8);
    EXPECT_EQ(colour_mode_for(8), ColourMode::kColours8);
    EXPECT_EQ(colour_mode_for(7), ColourMode::kMono);
    EXPECT_EQ(colour_mode_for(0), ColourMode::kMono);
}

TEST(TerminalColours, WithoutColoursBackgroundsBecomeReverseAndUnderline) {
    struct Case {
        const char* name;
        uint8_t attribute;
        MonoLook expected;
    } cases[] = {
        {"light grey on black", 0x07, {false, false, false}},
        {"black on light grey", 0x70, {true, false, false}},
        {"yellow on blue, the page", 0x1E, {true, false, false}},
        {"yellow on red, a match", 0x4E, {true, true, false}},
        {"on magenta", 0x5F, {true, true, false}},
        {"on brown", 0x60, {true, true, false}},
        {"on cyan", 0x30, {true, false, false}},
        {"black on black, hidden", 0x00, {false, false, true}},
        {"blue on blue, hidden", 0x11, {true, false, true}},
        {"dark grey on black shows", 0x08, {false, false, false}},
        {"the blink bit changes nothing", 0x80, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MonoLook got = mono_look(c.attribute);
        EXPECT_EQ(got.reverse, c.expected.reverse);
        EXPECT_EQ(got.underline, c.expected.underline);
        EXPECT_EQ(got.hidden, c.expected.hidden);
    }
}

TEST(TerminalColours, TerminalsKnownToTakeTheBrightCodes) {
    struct Case {
        const char* term;
        bool known;
    } cases[] = {
        {"xterm", true},       {"xterm-color", true}, {"screen", true}, {"screen.xterm-new", true},
        {"tmux", true},        {"mlterm", true},      {"rxvt", true},   {"putty", true},
        {"st-256color", true}, {"linux", false},      {"vt100", false}, {"ansi", false},
        {"xtermlike", false},  {"stterm", false},     {"", false},      {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
        EXPECT_EQ(colour_bright_codes_known(c.term), c.known);
    }
}
