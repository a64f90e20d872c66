// Terminfo entries read once per process and kept, for targets that switch
// between them: a setupterm per input would leave its memory behind, and
// LeakSanitizer would report it.
#pragma once

#include <cstddef>

// Reads each entry that terminfo has; aborts when it has none of them.
void terminfo_entries_load(const char* const* names, size_t count);
size_t terminfo_entries_count();
// Makes entry i (0 <= i < count) the one in use.
void terminfo_entries_use(size_t i);
const char* terminfo_entries_name(size_t i);
