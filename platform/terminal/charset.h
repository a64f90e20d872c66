// Drawing in the locale's character set where it is neither UTF-8 nor
// ASCII (ISO-8859-1, KOI8-R and the like): a terminal set up for such a
// locale shows its own bytes, and UTF-8 would come out as several wrong
// characters per cell (a C1 byte among them can even move the cursor). In
// C or POSIX the reader keeps UTF-8: that locale says nothing of the
// terminal, and the terminal a C locale runs in today is nearly always a
// UTF-8 one.
#pragma once

#include <string>
#include <vector>

// The character set of the user's locale (LC_CTYPE from the environment),
// as nl_langinfo names it; "" when it cannot be told.
std::string charset_of_locale();

// Whether a terminal of codeset takes UTF-8 from the reader: UTF-8 itself,
// ASCII (the C and POSIX locales), or a set that cannot be told.
bool charset_draws_utf8(const std::string& codeset);

// The bytes of each code page 437 glyph (256 strings) on a terminal of
// codeset: the glyph in that set, else the glyph or its nearest stand-in
// in the terminal's line-drawing set (acsc, between smacs and rmacs: box
// edges and corners, double ones as single ones, blocks and shades, the
// arrows), else a stand-in of the set (console_font_nearest), else "?".
// Empty when codeset is not known to iconv.
std::vector<std::string> charset_glyphs(const std::string& codeset, const std::string& acsc,
                                        const std::string& smacs, const std::string& rmacs);
