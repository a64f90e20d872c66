// A prebuilt reader with a payload put into it, in a section of its own
// program format, which strip and code signing leave alone (platform/README.md
// says why a section and not bytes appended):
//   ELF (the Linux reader)   a section .zoqdox, not loaded; the reader maps it
//   PE (the Windows .exe)    a loaded section .zoqdox, read-only data
//   wasm (the web page)      a custom section "zoqdox", which the page takes
//                            from the module it already fetches
#pragma once

#include <string>

enum class ProgramKind { kUnknown, kElf, kPe, kWasm };

// What program is, told by its first bytes.
ProgramKind stamp_kind(const std::string& program);

// The program with payload added: 1, or 0 with why (not a program of these
// three formats, one that carries a payload already, a signed .exe, one
// without room for one more section header).
int stamp_program(const std::string& program, const std::string& payload, std::string& out, std::string& why);
