// The reader's identity as its payload carries it: the settings checked
// (characters, markup, widths) and written as NAME NUL VALUE NUL pairs, each
// text in UTF-8 where it leaves the screen (the terminal's title, the print
// job, the file name, the command line's output) and in code page 437 where
// the screen shows it.
#pragma once

#include <string>

struct IdentitySettings {
    std::string program;
    std::string title;
    std::string farewell;
    std::string export_name;
    std::string version;
};

// The checks that need no characters' names (the ones the build does at
// configure time): one line "SETTING: error: ..." per fault on standard
// error. 1 when every setting passes.
int identity_check_plain(const IdentitySettings& settings);

// The texts' characters and widths checked, each fault reported as
// SETTING:1:COLUMN: error: MESSAGE (or SETTING: error: ...) on standard
// error, and the blob written. 1, or 0 with nothing in blob.
int identity_blob(const IdentitySettings& settings, std::string& blob);
