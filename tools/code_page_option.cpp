/*
 * Checks a code page number given as text, then puts it in use.
 */
#include "tools/code_page_option.h"

#include "codepage/codepage.h"

int code_page_option(const std::string& value, std::string& message) {
    // Four digits at most, so stoi can neither throw nor overflow.
    const bool digits =
        !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == std::string::npos;
    if (digits && codepage_use(std::stoi(value)) == 1) return 1;
    message = "--codepage takes one of " + codepage_list() + ", not \"" + value + "\"";
    return 0;
}

std::string code_page_name() { return "code page " + std::to_string(codepage_number()); }
