// A scenario (tests/scenarios/NAME.keys, read by scenario_file.h) run on the
// terminal: the real reader in a pseudo-terminal with libvterm as the
// terminal (PtySession), each step's keys typed as that terminal sends them.
//
//   key, together     the key's string from the terminal's terminfo entry
//                     (kf1, kcuu1, kdch1, kbs ...); Enter CR, Esc, Tab, Space,
//                     CtrlX, a character as itself; together: all in one write
//   text, typed       the characters as UTF-8, as a terminal sends them
//   wheel, trackpad   one SGR wheel report at the pointer (a terminal adds a
//                     trackpad's small steps up to a notch's report itself)
//   pointer ROWS      SGR motion reports from the pointer to ROWS rows on
//   modes             after the end: the terminal's settings as at the start,
//                     mouse reports off, the cursor shown, the normal screen
//
// Each input step is typed once the reader waits for input with every byte
// read (PtySession::wait_idle), as a person types. A golden or shot point
// takes the screen once the reader waits again; a message point watches the
// screen while the reader pauses until its golden screen shows; final takes
// the terminal's screen after the reader ended. Wheel and pointer steps
// need the reader to have switched mouse reports on.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scenario_file.h"
#include "tests/support/screen_cells.h"
#include "tests/terminal/support/pty_session.h"

struct TerminalScenarioRun {
    // golden, message, shot and final points in the script's order: the
    // step and the screen the terminal showed there.
    std::vector<std::pair<ScenarioStep, ScreenBytes>> points;
    // The files the reader left in its directory (the export): name, bytes.
    std::map<std::string, std::string> files;
    std::string title;  // the terminal's title as the reader left it
    std::string error;  // empty, or the step the run could not do and why
};

// Runs the scenario in a reader started with options; its exit steps are
// checked here (a different status is an error).
TerminalScenarioRun scenario_run_terminal(const Scenario& scenario, const PtyOptions& options);
// The screen the terminal shows: each cell's code page 437 byte ('?' for a
// glyph it lacks) and its colours as a DOS attribute (FFh for a colour
// outside the text palette).
ScreenBytes terminal_screen(const PtySession& terminal);
// tests/golden/NAME.golden; 0 with error when it cannot be read.
int golden_file_screen(const std::string& name, ScreenBytes& screen, std::string& error);
