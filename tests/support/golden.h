// Golden screens compared cell by cell with what a run showed (the file
// format is in golden_format.h).
//
// The scenarios (tests/scenarios/*.keys) name the golden screens of their
// points; a unit test may compare any screen:
//
//   const ScenarioRun run = scenario_run_named("tour");   // scenario_run.h
//   EXPECT_TRUE(golden_screen_matches("viewer", run.screen("viewer")));
//
// Environment:
//   ZOQDOX_UPDATE_GOLDEN=1     golden_screen_matches writes the golden file from
//                              the screen instead of comparing (and succeeds).
//   ZOQDOX_SCREEN_DUMP_DIR=D   golden_screen_matches also writes the screen as
//                              D/NAME.bin, 4000 bytes, for rendering pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_cells.h"

// Compares screen with tests/golden/NAME.golden. A failure lists every
// differing cell (row, column, character and attribute, both sides) and the
// differing glyph rows side by side.
::testing::AssertionResult golden_screen_matches(const std::string& name, const ScreenBytes& screen);

// Compares two screens the same way, for screens taken within one run.
::testing::AssertionResult same_screen(const ScreenBytes& shown, const ScreenBytes& expected);

// SHA-256, in lower-case hex, of tests/golden/NAME.golden ("" when missing):
// docs/screens/SOURCES records it for each picture made from a golden screen.
std::string golden_file_digest(const std::string& name);
std::string sha256_hex(const std::string& bytes);
