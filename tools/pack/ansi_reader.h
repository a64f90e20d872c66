// Reads ANSI art (.ans): code page 437 bytes drawn by a cursor that escape
// sequences move and colour, as DOS's ANSI driver and the text-art editors
// made for it show them. The picture is as wide as --width says, else its
// SAUCE record, else 80 columns, and as tall as the rows drawn in; rows at
// its foot holding nothing but blanks on black are left to the reader's
// clear. Cells of a row that nothing drew are blanks in light grey on black.
//
//   bytes          each one cell in the current colour; after the last
//                  column the cursor goes on at the start of the next row
//   CR, LF, TAB    column 1; the next row's column 1; the next stop of 8
//   1Ah            the end of the picture (a SAUCE record may follow)
//   ESC [ ... m    colour: 0 reset, 1/22 bold (bright foreground) on/off,
//                  5/25 blink on/off, 7/27 reverse on/off, 30-37/39
//                  foreground, 40-47/49 background, 90-97 bright
//                  foreground, 100-107 bright background (iCE), 38;5;N and
//                  48;5;N for N below 16
//   ESC [ n A/B/C/D  up, down, forward, back (not past the picture's edges)
//   ESC [ r;c H/f  to row r, column c (1-based)
//   ESC [ s/u, ESC 7/8   save, restore the cursor
//   ESC [ n J      erase: 0 to the end, 1 from the start, 2 all (and home)
//   ESC [ n K      erase in the row: 0 to its end, 1 from its start, 2 all
//   ESC [ ? ... h/l  modes: no effect on the picture
//
// Any other sequence is skipped and counted in one warning.
#pragma once

#include <string>

#include "tools/pack/canvas.h"

// width: the width the author gave, or 0. Returns false with fault (line 0)
// when the picture would be too large to hold.
bool ansi_read(const std::string& bytes, int width, Canvas& canvas, ImportNotes& notes,
               PackDiagnostic& fault);
