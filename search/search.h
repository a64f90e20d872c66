// The search: the dialog that asks for the text and the case option, and the
// page-by-page search mode that F1 starts in the viewer.
#pragma once

#include <cstdint>

// Empties the search text and sets the search to ignore case; the viewer
// calls it on every entry.
void search_forget();
// Runs the dialog, then searches from the page on screen to the end. On
// return the view is either unchanged or on the page where the user pressed
// Esc; the viewer redraws its status text and the page.
void search_mode();

void search_module_reset();
