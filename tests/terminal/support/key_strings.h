// The bytes a terminal sends for a key, as its terminfo entry gives them:
// what a test types into the reader, read from the system's terminfo
// database and not from the reader's own tables.
#pragma once

#include <string>

// The string of capability capname (kcuu1, kf1, kbs ...) in the entry of
// term; "" when the entry or the capability is missing. Leaves the
// process's current terminal as it was.
std::string terminfo_key_string(const std::string& term, const char* capname);
