// The command line of zoqdox-pack: options, then INPUT and OUTPUT.
#pragma once

#include <cstddef>
#include <string>

#include "tools/pack/import.h"

enum class PackOutput { kPacked, kBin, kSource };
enum class MenuCheck { kNone, kWarn, kError };

struct PackOptions {
    PackOutput output = PackOutput::kPacked;
    ImportOptions import;
    MenuCheck menu = MenuCheck::kNone;  // under --check, a plain --menu is kError
    bool help = false, version = false;
    bool check = false;  // --check: report, write nothing; no OUTPUT
    // --menu-labels[=FIRST|SECOND]: the choices drawn in ("" the reader's own labels).
    bool menu_labels = false;
    std::string menu_label_text;
    // --preview FILE [--preview-choice 1|2]: the menu as the reader shows it.
    std::string preview;
    int preview_choice = 1;
    std::string input, output_path;
};

// The usage text --help prints.
extern const char* const kPackUsage;

// The largest input the packer reads: a picture beyond it could not be
// shown in any 80x25 window an author would crop.
constexpr size_t kPackMaxInputBytes = size_t{4} << 20;

// Fills options from the arguments; returns false with message when they are
// not a valid command line (or --help or --version was asked for:
// options.help or options.version, no message).
bool pack_parse_options(int argc, const char* const* argv, PackOptions& options, std::string& message);
