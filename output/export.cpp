// Placeholder until the export lands.
#include "output/export.h"

void export_ascii() {}
