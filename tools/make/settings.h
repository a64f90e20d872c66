// zoqdox-make's settings: the build's own names (ZOQDOX_MANUAL, ZOQDOX_TITLE,
// ...), from a settings file of `NAME = value` lines and from -DNAME=value
// options, the options last. A file's relative paths are taken from its
// folder, so the file works from wherever the tool is run.
#pragma once

#include <map>
#include <string>

using Settings = std::map<std::string, std::string>;

// The settings zoqdox-make takes, each with the value it has when not set
// (the build's defaults); "" for a file that has no default but the
// prebuilt pictures.
const Settings& settings_defaults();

// Reads the settings file at path into settings. Blank lines and lines
// starting with "#" are skipped; a value may be quoted with "...". 1, or 0
// with one line "FILE:LINE: error: ..." on standard error.
int settings_read_file(const std::string& path, Settings& settings);

// Takes one NAME=value into settings (from -DNAME=value). 1, or 0 with one
// line on standard error for a name zoqdox-make does not take.
int settings_take(const std::string& assignment, Settings& settings, const std::string& where);
