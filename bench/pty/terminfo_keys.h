// The byte sequences a terminal of a given type sends for its keys, from
// terminfo, so both programs get exactly what a real terminal would send.
#pragma once

#include <string>

// Loads the terminfo entry of term; 1 on success.
int terminfo_load(const char* term);
// The string capability cap (such as "kcud1"), "" when the entry lacks it.
std::string terminfo_string(const char* cap);
