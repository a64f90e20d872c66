#include "tools/image/char_names.h"

#include <unicode/uchar.h>
#include <utf8proc.h>

#include <cstdio>

#include "codepage/utf8.h"

std::string char_name(char32_t code_point) {
    char buffer[128];
    for (UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_charName(static_cast<UChar32>(code_point), choice, buffer,
                                          static_cast<int32_t>(sizeof buffer), &status);
        if (U_SUCCESS(status) && length > 0) return std::string(buffer, static_cast<size_t>(length));
    }
    return "";
}

std::string char_utf8(char32_t code_point) {
    char bytes[4];
    const int length = utf8_encode(code_point, bytes);
    return std::string(bytes, static_cast<size_t>(length));
}

std::string char_describe(char32_t code_point) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code_point));
    std::string text;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(code_point))) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP: break;
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
            text.append("`").append(char_utf8(0x25CC)).append(char_utf8(code_point)).append("` ");
            break;
        default: text.append("`").append(char_utf8(code_point)).append("` ");
    }
    text += number;
    const std::string name = char_name(code_point);
    if (!name.empty()) text += " " + name;
    return text;
}
