#include "tools/identity/identity_text.h"

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "tools/image/char_names.h"

int identity_to_cp437(const std::string& utf8, std::string& cp437, IdentityFault& fault) {
    cp437.clear();
    size_t at = 0;
    int column = 0;
    while (at < utf8.size()) {
        ++column;
        char32_t cp = 0;
        const int used = utf8_decode(utf8.data() + at, utf8.size() - at, &cp);
        if (used <= 0) {
            fault = {column, "the bytes here are not UTF-8"};
            return 0;
        }
        at += static_cast<size_t>(used);
        // Controls would act on the terminal or the file name, not show.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            fault = {column, "the control character " + char_describe(cp) + " cannot be shown"};
            return 0;
        }
        const int byte = codepage_from_unicode(cp);
        if (byte < 0) {
            fault = {column, char_describe(cp) + " is not in code page " + std::to_string(codepage_number()) +
                                 ", the screen's characters (ZOQDOX_CODEPAGE)"};
            return 0;
        }
        cp437 += static_cast<char>(byte);
    }
    return 1;
}

int identity_columns(const std::string& cp437, bool markup) {
    int columns = 0;
    for (size_t i = 0; i < cp437.size(); ++i) {
        if (markup && cp437[i] == '|' && i + 2 < cp437.size()) {
            i += 2;
            continue;
        }
        ++columns;
    }
    return columns;
}

int identity_check_markup(const std::string& cp437, IdentityFault& fault) {
    for (size_t i = 0; i < cp437.size(); ++i) {
        if (cp437[i] != '|') continue;
        const int column = static_cast<int>(i) + 1;  // a byte a character
        const bool digits = i + 2 < cp437.size() && cp437[i + 1] >= '0' && cp437[i + 1] <= '9' &&
                            cp437[i + 2] >= '0' && cp437[i + 2] <= '9';
        if (!digits) {
            fault = {column,
                     "\"|\" must be followed by two digits, a colour from 00 to 15 or 16 (black, blinking)"};
            return 0;
        }
        const int colour = (cp437[i + 1] - '0') * 10 + (cp437[i + 2] - '0');
        if (colour > 16) {
            fault = {column, "colour " + cp437.substr(i + 1, 2) +
                                 " does not exist: 00 to 15 are the text colours, 16 is black, blinking"};
            return 0;
        }
        i += 2;
    }
    return 1;
}

int identity_check_file_name(const std::string& cp437, IdentityFault& fault) {
    const size_t at = cp437.find_first_of("/|");
    if (at == std::string::npos) return 1;
    fault = {static_cast<int>(at) + 1,
             cp437[at] == '/'
                 ? "the export is a plain file name in the current directory: no \"/\""
                 : "the export box shows the name as colour markup, where \"|\" starts a colour code"};
    return 0;
}
