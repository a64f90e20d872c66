// The reader's scenarios (tests/scenarios/NAME.keys, described in that
// folder's README): read into steps that each face's runner performs. No
// backend here: the Windows console driver reads scripts with this too.
#pragma once

#include <string>
#include <vector>

struct ScenarioStep {
    std::string verb;
    std::string arg;  // the rest of the line after one space
    int line = 0;
};

struct Scenario {
    std::string name;                // the file's name without .keys
    std::string manual;              // guide, search, numbered40 (tests/scenarios/manuals) or builtin
    std::vector<std::string> faces;  // empty: every face
    int code_page = 437;             // the code page the reader is built with for it
    std::vector<ScenarioStep> steps;
};

// Reads a script. 0 with error naming the file and line when a line is no
// step of the format or the manual is missing.
int scenario_read(const std::string& path, Scenario& out, std::string& error);
// 1 when face (headless, terminal, web, windows) runs the scenario.
int scenario_on_face(const Scenario& scenario, const std::string& face);
// 1 for the steps checked against golden screens (golden, message).
int scenario_step_is_golden(const ScenarioStep& step);
