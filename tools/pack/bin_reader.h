// Reads a BIN: a raw copy of text video memory, character then attribute for
// each cell, row after row, as text-art editors export it. A BIN does not say
// its width: --width gives it, else its SAUCE record, else it is 80 columns.
// Its height is what the data fills. The SAUCE record with its comment block
// and the end-of-file mark before them are left out first; every cell of the
// BIN is written.
#pragma once

#include <string>

#include "tools/pack/canvas.h"

// width: the width the author gave, or 0. Returns false with fault (line 0)
// when the data is empty or does not fill whole rows of that width.
bool bin_read(const std::string& bytes, int width, Canvas& canvas, ImportNotes& notes, PackDiagnostic& fault);
