// Placeholder until the viewer lands: returns with the screen untouched.
#include "viewer/viewer.h"

void run_viewer() {}
