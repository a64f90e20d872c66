// The export's progress box, created by the caller with
// window_create(box, 0, 10, 46, 6, 0, 7): frame column 17, interior screen
// columns 18-63 and rows 11-16. Positions below are interior positions.
//
// Row 1 "Creating ASCII DoX..." from column 4; row 2 the percentage ("%3.0f")
// at 39-41 and "%" at 43; row 3 the bar, 40 cells at 4-43: the track in
// fill_char yellow on blue, filled cells blank blue on blue; row 5 the
// completion message from column 3; row 6 "[ Please wait ]", then the key
// prompt over it, both centred.
#pragma once

#include <cstdint>

struct TextWindow;

constexpr int16_t kExportBoxWidth = 46;  // interior columns
constexpr int16_t kExportBarFirst = 4;   // bar_done of an empty bar
constexpr int16_t kExportBarCells = 40;

// Opens the box with its background saved and draws the texts that stand
// while lines are written, the "%" and the empty bar track.
void export_box_open(TextWindow* box);
// Shows the progress before line `line` of `count` lines is written and
// fills the bar from bar_done (the first unfilled column) on. Returns the new
// bar_done. A document of one line shows 100 and the full bar.
int16_t export_box_progress(TextWindow* box, int16_t line, int16_t count, int16_t bar_done);
// The completion message and the key prompt, which covers "[ Please wait ]".
void export_box_done(TextWindow* box);
