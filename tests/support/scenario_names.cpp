#include "tests/support/scenario_names.h"

#include <algorithm>
#include <filesystem>

#include "tests/support/scenario_file.h"

std::string scenario_path(const std::string& name) {
    return std::string(ZOQDOX_SOURCE_DIR) + "/tests/scenarios/" + name + ".keys";
}

std::vector<std::string> scenario_names(const std::string& face) {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZOQDOX_SOURCE_DIR) + "/tests/scenarios")) {
        if (entry.path().extension() != ".keys") continue;
        Scenario scenario;
        std::string error;
        // A script that does not read is still listed: its test says why.
        if (scenario_read(entry.path().string(), scenario, error) == 0 ||
            scenario_on_face(scenario, face) != 0)
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
