// Placeholder until the viewer lands: returns with the screen untouched.
#include "viewer/viewer.h"

namespace {
int16_t top_line = 0;
}

void run_viewer() {}

int16_t viewer_top_line() { return top_line; }

void viewer_set_top_line(int16_t line) { top_line = line; }

void viewer_module_reset() { top_line = 0; }
