// What zoqdox-make writes, held in memory until every output is made, so
// that a failure writes nothing.
#pragma once

#include <string>
#include <vector>

struct MadeFile {
    std::string path;  // under the output folder
    std::string bytes;
    bool executable = false;
};
using MadeFiles = std::vector<MadeFile>;
