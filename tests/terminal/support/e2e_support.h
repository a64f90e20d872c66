// What the end-to-end tests of the viewer, the search, printing and the
// export expect of the real reader, derived from the manual's own lines
// (data/manual.txt, read at run time and turned into code page 437 as the
// build does) and from the screen layout: rows and columns 1-based,
// colours as DOS numbers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/terminal/support/pty_session.h"

namespace e2e {

// Keys as xterm-256color sends them (keypad transmit mode).
inline const std::string kUp = "\x1bOA";
inline const std::string kDown = "\x1bOB";
inline const std::string kHome = "\x1bOH";
inline const std::string kEnd = "\x1bOF";
inline const std::string kPgUp = "\x1b[5~";
inline const std::string kPgDn = "\x1b[6~";
inline const std::string kF1 = "\x1bOP";
inline const std::string kF2 = "\x1bOQ";
inline const std::string kEsc = "\x1b";

inline const DosColours kPage{14, 1, false};       // document text, yellow on blue
inline const DosColours kMatch{14, 4, false};      // a match, yellow on red
inline const DosColours kBoxText{0, 7, false};     // black on light grey
inline const DosColours kBoxRed{4, 7, false};      // red on light grey
inline const DosColours kTopEdge{15, 7, false};    // "\xDF" white on light grey
inline const DosColours kBottomEdge{8, 7, false};  // "\xDC" dark grey on light grey

// The manual's lines as code page 437 bytes, one entry per document line.
const std::vector<std::string>& manual_lines();
int last_line();
int page_rows();

// The "% Read" figure for a page starting at top_line, as "%3.0f" prints it
// (the figure of viewer_status_bar, tests/support/status_bars.h).
std::string percent_figure(int top_line);

// Rows 4-25: lines top_line on, each padded with blanks to 80 columns.
std::vector<ScreenRun> viewer_page(int top_line);
// Where pattern occurs in line, left to right without overlaps: 0-based
// offsets. Case is ignored for the letters a-z only.
std::vector<size_t> match_offsets(const std::string& line, const std::string& pattern);
// Rows 4-25 of a page shown by the search mode, every match yellow on red.
std::vector<ScreenRun> highlighted_page(int first, const std::string& pattern);
// The pages the search mode shows, from the page at start to the end
// (case ignored).
std::vector<int> pages_with_matches(int start, const std::string& pattern);

// A box's top edge on top_row and bottom edge on bottom_row over columns
// first_column to first_column + width - 1, on light grey.
std::vector<ScreenRun> box_edges(int first_column, int width, int top_row, int bottom_row);
// A one-line message box centred on row 12: its edges and its text.
std::vector<ScreenRun> message_box(const std::string& text);

// The document as printing sends it: CR, every line then LF CR, form feed;
// lines_sent < 0 for all of them.
std::string print_stream(int lines_sent = -1);
// The document as the export writes it: every line then CR LF.
std::string export_file();
std::string file_bytes(const std::string& path);

// Reads what the reader writes until done() holds or timeout_ms pass (for
// screens that show during a pause, when the reader is busy, not idle).
bool wait_until(PtySession& reader, const std::function<bool()>& done, int timeout_ms = 10000);
bool shows(const PtySession& reader, int row, int column, const std::string& text);

// Everything the reader switched on is off again: the pseudo-terminal's
// settings as before the start, mouse tracking off, the cursor visible, the
// normal screen.
void expect_terminal_restored(const PtySession& reader);
// Esc on the menu, a key on the closing screen: status 0 and the terminal
// as it was found.
void leave_from_menu(PtySession& reader);

}  // namespace e2e
