// Reads a BIN screen: 4000 bytes, character then attribute for each of the
// 2000 cells, row after row, as text-art editors export an 80-column screen.
// Every cell of a BIN is written. A SAUCE record (the metadata those editors
// may append, with its comment block and the end-of-file mark before it) is
// left out before the size is checked.
#pragma once

#include <string>

#include "tools/pack/picture.h"

// Returns false with fault (line 0) when the data is not 4000 bytes.
bool bin_read(const std::string& bytes, Picture& picture, PackDiagnostic& fault);
