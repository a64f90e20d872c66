// Writes a picture as a screen source (the format source_reader.h reads), so
// that art imported from another format can be touched up by hand. Reading
// the source back gives the same picture, and writing that again the same
// text: the palette keys follow from the picture alone. A colour on black
// gets its colour's letter (k b g c r m y w for black to light grey, K B G C
// R M Y W for dark grey to white); any other colour, in the order its first
// cell is met, the next of the digits, the other letters and the punctuation,
// then of the letters no colour on black takes.
#pragma once

#include <string>
#include <vector>

#include "tools/pack/picture.h"

// Fills text and returns true; warnings gets what was changed on the way
// (character 00h, which a source cannot hold, becomes a blank). Returns false
// with fault (line 0) when the picture uses more colours than a source has
// keys for.
bool source_write(const Picture& picture, std::string& text, std::vector<std::string>& warnings,
                  PackDiagnostic& fault);
