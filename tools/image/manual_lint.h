// The manual as a whole: every fault, ordered so that an author sees first
// what blocks (the image's limits, then what --fix cannot mend) and then,
// kind by kind, what --fix mends, with a count and the first few of each;
// and the mended copy that `zoqdox-image --fix` writes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/image/manual_mend.h"

// Faults --fix mends, of one kind (each replaced character a kind of its own).
struct FaultGroup {
    MendKind kind = kMendKinds;
    char32_t character = 0;          // for kMendReplaced
    long count = 0;                  // all of them
    std::vector<ManualFault> first;  // the first few, in line order
};

struct ManualReport {
    std::vector<ManualFault> limits;    // the image's size and line count: never left out
    std::vector<ManualFault> blocking;  // what --fix cannot mend, the first up to the limit asked for
    long blocking_total = 0;
    std::vector<FaultGroup> groups;  // in the order each kind was first found
    long total = 0;                  // every fault
};

struct ManualOptions {
    size_t image_bytes = 0;  // the image's size; 0: the format's default
    size_t limit = 100;      // faults kept of those --fix cannot mend
    size_t per_kind = 3;     // faults kept of each kind --fix mends
    MendOptions mend;
};

// The image's size the options mean.
size_t manual_image_bytes(const ManualOptions& options);

// The largest manual file taken for an image of this size: a few bytes of
// text for each byte of the image (UTF-8, line ends, tabs).
size_t manual_max_input_bytes(size_t image_bytes);

// Every fault of the manual (UTF-8 text); an empty report means the image
// builder takes it as it is.
void manual_lint(const std::string& text, const ManualOptions& options, ManualReport& report);

struct ManualFix {
    std::string text;                   // the mended manual: UTF-8, LF line ends
    ManualReport errors;                // what --fix cannot mend: nothing may be written
    std::vector<ManualFault> warnings;  // words cut, up to the limit
    int counts[kMendKinds] = {};
};

// Mends every fault it can. errors.total is 0 when the mended text is an
// image builder input; a limit is reported at the line of the manual as
// written from which the mended manual no longer fits.
void manual_fix(const std::string& text, const ManualOptions& options, ManualFix& fix);

// One line of what --fix changed ("1 tab expanded, 3 characters replaced"),
// or "nothing to change".
std::string manual_fix_summary(const ManualFix& fix);

// How a kind of fault is named in a count ("tabs", "lines over 80
// characters", "`—` U+2014 EM DASH").
std::string manual_group_name(const FaultGroup& group);
