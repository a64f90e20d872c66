// The tools' --codepage N: the code page their inputs are spelt in, which
// the reader is told with them.
#pragma once

#include <string>

// Puts code page value (its number) in use. Returns 1, or 0 with message
// naming the ones there are.
int code_page_option(const std::string& value, std::string& message);
// "code page N", the code page in use as messages name it.
std::string code_page_name();
