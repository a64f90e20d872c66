// Placeholder until the search lands.
#include "search/search.h"

void search_forget() {}

void search_mode() {}

void search_module_reset() {}
