// Reads an XBin (.xb): "XBIN", 1Ah, the width and height (16-bit,
// little-endian), the font's height and a flags byte; then, as the flags say,
// a palette of 16 colours, a font of 256 or 512 characters, and the cells,
// character then attribute, row after row, plain or compressed. Every cell is
// written. The reader shows the standard colours and glyphs, so an embedded
// palette or font is left out with a warning.
//
// Compressed, the cells come in runs: a counter byte whose top two bits say
// what repeats (00 nothing: n pairs follow; 01 the character: it, then n
// attributes; 10 the attribute: it, then n characters; 11 both: one pair)
// and whose low six bits are n - 1.
#pragma once

#include <string>

#include "tools/pack/canvas.h"

// Returns false with fault (line 0) when the header is not an XBin's or the
// data ends before the picture does.
bool xbin_read(const std::string& bytes, Canvas& canvas, ImportNotes& notes, PackDiagnostic& fault);
