// Golden screens: whole 80x25 screens kept as readable text files in
// tests/golden/NAME.golden, compared cell by cell with what a run showed.
//
// File format (UTF-8, one line each, '#' lines are comments):
//
//   glyphs
//   01 |<80 glyphs>|        rows 01..25: code page 437 shown as its Unicode
//   ...                     glyphs, byte 00h as U+2400 so every byte reads back
//   colours
//   01 1-26:07 27-55:0C ... rows 01..25: runs of columns FIRST-LAST (or one
//   ...                     COLUMN) with their attribute in two hex digits,
//                           background digit first (1E = yellow on blue)
//
// Usage in a scenario test:
//
//   ScreenScript script;
//   script.type("\r").shot("viewer").press(kKeyPgDn).shot("page2").type("\x1b");
//   script.feed();                       // after fresh_system(...)
//   run_program();
//   EXPECT_TRUE(golden_screen_matches("viewer_top", script.screen("viewer")));
//
// Environment:
//   ZOQDOX_UPDATE_GOLDEN=1     golden_screen_matches writes the golden file from
//                              the screen instead of comparing (and succeeds).
//   ZOQDOX_SCREEN_DUMP_DIR=D   golden_screen_matches also writes the screen as
//                              D/NAME.bin, 4000 bytes, for rendering pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "input/keys.h"

using ScreenBytes = std::vector<uint8_t>;  // 4000 bytes: character, attribute

// The text form of a screen, as the golden files hold it.
std::string golden_format(const ScreenBytes& screen);
// Reads the text form back; on failure returns 0 and says where in error.
int golden_parse(const std::string& text, ScreenBytes& screen, std::string& error);

// Compares screen with tests/golden/NAME.golden. A failure lists every
// differing cell (column, row, character and attribute, both sides) and the
// differing glyph rows side by side.
::testing::AssertionResult golden_screen_matches(const std::string& name, const ScreenBytes& screen);

// Compares two screens the same way, for screens taken within one run.
::testing::AssertionResult same_screen(const ScreenBytes& shown, const ScreenBytes& expected);

// SHA-256, in lower-case hex, of tests/golden/NAME.golden ("" when missing):
// docs/screens/SOURCES records it for each picture made from a golden screen.
std::string golden_file_digest(const std::string& name);
std::string sha256_hex(const std::string& bytes);

// Row 1..25 of screen as UTF-8 glyph text (the glyph layer of the format).
std::string screen_row_glyphs(const ScreenBytes& screen, int row);
// Checks that the cells from (column, row) on hold the code page 437 bytes
// of text, all in attribute.
::testing::AssertionResult cells_hold(const ScreenBytes& screen, int column, int row,
                                      const std::string& text, uint8_t attribute);
// Checks that count cells from (column, row) on all have attribute.
::testing::AssertionResult cells_coloured(const ScreenBytes& screen, int column, int row, int count,
                                          uint8_t attribute);

// A key script for the headless backend with named points at which the
// screen is copied: the copy is taken when the program is about to read the
// first key byte that follows the point (or finds the script at its end).
class ScreenScript {
public:
    // Ordinary characters, byte for byte.
    ScreenScript& type(const std::string& bytes);
    // An extended key: 0, then its scan code (code - 100).
    ScreenScript& press(KeyCode code);
    ScreenScript& shot(const std::string& name);
    // Feeds the keys to the headless backend and installs the snapshot hook
    // (replacing any other). Call after fresh_system().
    void feed();
    // The copy taken at the named point; an empty screen if none was taken.
    const ScreenBytes& screen(const std::string& name) const;
    int taken(const std::string& name) const;

private:
    std::string keys_;
    std::multimap<size_t, std::string> points_;
    std::map<std::string, ScreenBytes> shots_;
};
