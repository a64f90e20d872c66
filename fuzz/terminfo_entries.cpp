// Kept apart: term.h defines macros (rows, columns, ...) that clash with
// ordinary names.
#include "fuzz/terminfo_entries.h"

#include <curses.h>
#include <term.h>

#include <cstdio>
#include <cstdlib>

#include "platform/terminal/terminfo.h"

namespace {

struct Entry {
    const char* name;
    TERMINAL* terminal;
};
// A plain array: no destructor at exit lets the entries go before
// LeakSanitizer looks for what is still reachable.
constexpr size_t kMaxEntries = 16;
Entry entries[kMaxEntries];
size_t entry_count = 0;

}  // namespace

void terminfo_entries_load(const char* const* names, size_t count) {
    for (size_t i = 0; i < count && entry_count < kMaxEntries; ++i) {
        int error = 0;
        // Each setupterm makes a new entry the one in use and keeps the others.
        if (setupterm(names[i], 2, &error) == OK) entries[entry_count++] = {names[i], cur_term};
    }
    if (entry_count == 0) {
        std::fprintf(stderr, "terminfo has none of the entries this target uses\n");
        std::abort();
    }
}

size_t terminfo_entries_count() { return entry_count; }

void terminfo_entries_use(size_t i) {
    set_curterm(entries[i].terminal);
    terminfo_read_entry_in_use();
}

const char* terminfo_entries_name(size_t i) { return entries[i].name; }
