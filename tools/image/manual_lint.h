// The manual as a whole: every fault in line order, as a compiler reports
// (the lines' own faults, then the image's limits at the line where they are
// passed), and the mended copy that `zoqdox-image --fix` writes.
#pragma once

#include <string>
#include <vector>

#include "tools/image/manual_mend.h"

struct ManualReport {
    std::vector<ManualFault> faults;  // the first ones, up to the limit asked for, in line order
    long total = 0;                   // all of them
};

// Every fault of the manual (UTF-8 text); an empty report means the image
// builder takes it as it is.
void manual_lint(const std::string& text, size_t limit, ManualReport& report);

struct ManualFix {
    std::string text;                   // the mended manual: UTF-8, LF line ends
    ManualReport errors;                // what --fix cannot mend: nothing may be written
    std::vector<ManualFault> warnings;  // words cut, up to the limit
    int counts[kMendKinds] = {};
};

// Mends every fault it can. errors.total is 0 when text is an image builder
// input; an error without a line (0) concerns the mended manual as a whole.
void manual_fix(const std::string& text, size_t limit, ManualFix& fix);

// One line of what --fix changed ("1 tab expanded, 3 characters replaced"),
// or "nothing to change".
std::string manual_fix_summary(const ManualFix& fix);
