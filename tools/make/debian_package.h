// The Debian package of an author's Linux reader, written here with no
// packaging tool: an ar archive of debian-binary, control.tar.gz and
// data.tar.gz, each tar written here and compressed by zlib. It holds what
// the build's package (cmake/package.cmake) holds, made the same way: the
// reader, its manual page from the prebuilt readers' template, the
// copyright file and a changelog of one entry; the dependencies are the
// prebuilt reader's, found when it was built (zoqdox-linux-x86_64.depends).
#pragma once

#include <string>

#include "tools/make/outputs.h"
#include "tools/make/settings.h"

// The package of reader (stamped) into package, named as Debian names it
// (PROGRAM_VERSION_amd64.deb). 1, or 0 with the fault on standard error.
int debian_package_make(const std::string& readers, const Settings& settings, const std::string& reader,
                        MadeFile& package);

// text wrapped into lines of at most width columns as the build wraps the
// package's description: a line the text breaks stays broken, an empty
// line stays a paragraph's end.
std::string debian_wrapped(const std::string& text, size_t width);
