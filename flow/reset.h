// Puts every module's state back to its start values, as a fresh process has
// them. Tests call it (after resetting the platform) before each run.
#pragma once

void zoqdox_reset();
