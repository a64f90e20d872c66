// The scenario format's reader.
#include "tests/support/scenario_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Every step of the format; which a face performs is its runner's business.
constexpr const char* kVerbs[] = {"key",     "together", "text",    "typed", "wheel", "trackpad",
                                  "pointer", "golden",   "message", "shot",  "exit",  "final",
                                  "size",    "holds",    "printed", "modes", "says",  "break"};

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(".keys");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int scenario_read(const std::string& path, Scenario& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return 0;
    }
    out = Scenario{};
    out.name = base_name(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        ScenarioStep step{line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1),
                          number};
        if (step.verb == "manual") {
            out.manual = step.arg;
        } else if (step.verb == "codepage") {
            out.code_page = std::atoi(step.arg.c_str());
        } else if (step.verb == "faces") {
            for (size_t at = 0; at < step.arg.size();) {
                const size_t end = std::min(step.arg.find(' ', at), step.arg.size());
                if (end > at) out.faces.push_back(step.arg.substr(at, end - at));
                at = end + 1;
            }
        } else if (std::find(std::begin(kVerbs), std::end(kVerbs), step.verb) != std::end(kVerbs)) {
            out.steps.push_back(step);
        } else {
            error = path + ":" + std::to_string(number) + ": no step \"" + step.verb + "\"";
            return 0;
        }
    }
    if (out.manual.empty()) {
        error = path + ": no manual line";
        return 0;
    }
    return 1;
}

int scenario_on_face(const Scenario& scenario, const std::string& face) {
    return scenario.faces.empty() ||
                   std::find(scenario.faces.begin(), scenario.faces.end(), face) != scenario.faces.end()
               ? 1
               : 0;
}

int scenario_step_is_golden(const ScenarioStep& step) {
    return step.verb == "golden" || step.verb == "message" ? 1 : 0;
}
