// The tools' file access. An input is read only when it is a regular file (a
// FIFO would block the open or the read, a device could change state), an
// output is replaced whole or not at all, and nothing a user named is ever
// removed: a failed run leaves every file as it was. Every failure gives one
// reason in `why` ("is a directory", "no such file or directory"), so that a
// tool reports it in one line.
#pragma once

#include <cstddef>
#include <string>

// Reads the regular file at path whole into bytes. A file of more than
// max_bytes is refused before it is read, its size and the limit named in
// why. 1, or 0 with why.
int files_read(const char* path, size_t max_bytes, std::string& bytes, std::string& why);

// What a file of another kind that a tool is given by mistake is, told by
// its first bytes ("a PNG picture"), or "" when it is none of them.
std::string files_foreign_kind(const std::string& bytes);

// Checks that output may take a result made from input: it does not exist,
// or it is a regular file (not a link, directory, FIFO or device) the user
// may write and not input itself under another name. 1, or 0 with why.
int files_check_output(const char* input, const char* output, std::string& why);

// Writes size bytes to a new file beside path, then renames it over path, so
// path holds either every byte or what it held before. Refuses a path that
// exists and is not a regular file the user may write; a file replaced keeps
// its permission bits. 1, or 0 with why.
int files_write(const char* path, const void* data, size_t size, std::string& why);

// Gives path the execute bits its read bits have, for a program written
// with files_write. 1, or 0 with why.
int files_make_executable(const char* path, std::string& why);

// Reports one failure on standard error: "FILE: error: WHAT: WHY".
void files_report(const char* path, const char* what, const std::string& why);

// Runs tool(argc, argv) and returns its status; an exception that leaves it
// becomes one line on standard error, "NAME: error: WHAT", and status 1, so
// that no failure ends a tool with an abort.
int files_run_tool(const char* name, int (*tool)(int, char**), int argc, char** argv);
