// What the POSIX files (posix_file.cpp) tell a backend beyond platform.h.
#pragma once

// Why the last dosfile call that failed failed, as the system says it
// ("Is a directory", "No space left on device"); where no error number
// names it, in the same words ("Is a FIFO", "Is a symbolic link"). The first
// failure of a file is kept until the next dosfile_create or dosfile_stdout;
// "" when nothing failed.
const char* dosfile_failure();
// For a run without signal handlers of its own: SIGTERM, SIGHUP and SIGINT
// remove the hidden names of the files still open, then end the process as
// the signal would.
void dosfile_remove_on_signals();
