// The scenarios of the source tree (tests/scenarios/*.keys), for the suites
// that run them from it on one face.
#pragma once

#include <string>
#include <vector>

// The names of the scenarios that face runs, in name order; a script that
// does not read is listed too, so that its test says why.
std::vector<std::string> scenario_names(const std::string& face);
// The file of a scenario: tests/scenarios/NAME.keys in the source tree.
std::string scenario_path(const std::string& name);
