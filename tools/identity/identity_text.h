// The identity texts (title, farewell, export name) as the author gives
// them, UTF-8, and as the screen shows them, code page 437.
#pragma once

#include <string>

struct IdentityFault {
    int column = 0;  // 1-based, in characters
    std::string message;
};

// Converts utf8 to code page 437 bytes, one a character: 1, or 0 with the
// first character that cannot be shown (not UTF-8, a control character, or
// one code page 437 lacks), named by its number and Unicode name.
int identity_to_cp437(const std::string& utf8, std::string& cp437, IdentityFault& fault);

// Checks the farewell's colour markup as window_write_markup reads it: "|"
// and two digits set the colour (00-15, 16 black with blink). 1, or 0 with
// the first fault.
int identity_check_markup(const std::string& cp437, IdentityFault& fault);

// Checks that the export's name is a plain name the export box can show: no
// "/" (a folder) and no "|" (a colour code there). 1, or 0 with the fault.
int identity_check_file_name(const std::string& cp437, IdentityFault& fault);

// The columns text takes on the screen: one a character, none for the
// colour codes ("|" and two digits) where markup is set.
int identity_columns(const std::string& cp437, bool markup);
