// Placeholder until printing lands.
#include "output/print.h"

int16_t printer_ready() { return 0; }

void print_document() {}
