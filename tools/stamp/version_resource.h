// The Windows reader's version resource: the prebuilt .exe reserves one
// (platform/windows/version.rc, its texts placeholders long enough for any
// identity), and the stamp writes the author's into that room: the title as
// the file's description and the product's name, the version (its numbers
// in the fixed part too), the program's name as the internal and the
// original file name. The texts come from the payload's identity blob, so
// every stamp fills it, the build's and zoqdox-make's.
#pragma once

#include <string>

// Fills the version resource of pe (a PE32+ image as a file) from
// payload's identity. A program with no version resource is left as it
// is. 1, or 0 with why.
int version_resource_fill(std::string& pe, const std::string& payload, std::string& why);
