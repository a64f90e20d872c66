// A scenario (scenario_file.h) run on the headless backend: the keys fed as
// a person presses them, each step's when the reader waits for a key with
// none left, and the screen taken at each point of the script.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/scenario_file.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"

struct ScenarioRun {
    RunResult result;
    // golden, message and shot points in the script's order: the step and
    // the screen taken there.
    std::vector<std::pair<ScenarioStep, ScreenBytes>> points;
    ScreenBytes final_screen;  // when the run ended
    std::string error;         // empty, or what the run could not do or did not do

    // The screen of the first point of that name; an empty screen if none.
    const ScreenBytes& screen(const std::string& name) const;
};

// Runs the scenario from a fresh system with its manual (for builtin, the
// manual built into the test program), in the current directory. After the
// run: exit compared with the status (failing, error says so); final NAME
// is a point holding the final screen.
ScenarioRun scenario_run_headless(const Scenario& scenario);
// Reads tests/scenarios/NAME.keys and runs it; error says why it could not.
ScenarioRun scenario_run_named(const std::string& name);
