// The status bar of the viewer (rows 1-3) and the status text that the
// search mode writes over its row 2, with their attributes.
#pragma once

#include <string>
#include <vector>

#include "tests/support/text_run.h"

// Rows 1-3 of the viewer: the edges and the status text, with figure (three
// characters, as "%3.0f" prints the "% Read" share) in columns 77-79.
std::vector<TextRun> viewer_status_bar(const std::string& figure);
// Row 2 while the search mode runs.
std::vector<TextRun> search_status_bar();
