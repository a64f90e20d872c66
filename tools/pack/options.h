// The command line of zoqdox-pack: options, then INPUT and OUTPUT.
#pragma once

#include <string>

#include "tools/pack/import.h"

enum class PackOutput { kPacked, kBin, kSource };
enum class MenuCheck { kNone, kWarn, kError };

struct PackOptions {
    PackOutput output = PackOutput::kPacked;
    ImportOptions import;
    MenuCheck menu = MenuCheck::kNone;
    bool help = false;
    std::string input, output_path;
};

// The usage text --help prints.
extern const char* const kPackUsage;

// Fills options from the arguments; returns false with message when they are
// not a valid command line (or --help was asked for: options.help, no message).
bool pack_parse_options(int argc, const char* const* argv, PackOptions& options, std::string& message);
