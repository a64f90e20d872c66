// How a diagnostic names a character: as a person sees it and by its
// Unicode name, e.g. "`“` U+201C LEFT DOUBLE QUOTATION MARK". Names come
// from ICU's copy of the Unicode Character Database.
#pragma once

#include <string>

// The character's Unicode name ("LEFT DOUBLE QUOTATION MARK"); for a control
// character its alias ("CHARACTER TABULATION"); empty when it has none.
std::string char_name(char32_t code_point);

// The character shown between backticks where it is visible (a combining
// mark on a dotted circle), then U+XXXX and its name. Spaces, controls and
// other invisible characters are shown by number and name only.
std::string char_describe(char32_t code_point);

// UTF-8 of a code point.
std::string char_utf8(char32_t code_point);
