// The pages of a printer stream.
#include "platform/print_pages.h"

#include "codepage/codepage.h"
#include "codepage/utf8.h"

std::vector<std::string> print_pages(const char* bytes, size_t count) {
    std::vector<std::string> pages;
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b == '\r') continue;
        if (b == '\f') {
            pages.push_back(std::move(text));
            text.clear();
        } else if (b == '\n') {
            text += '\n';
        } else {
            char utf8[4];
            text.append(utf8, static_cast<size_t>(utf8_encode(codepage_to_unicode(b), utf8)));
        }
    }
    if (!text.empty()) pages.push_back(std::move(text));
    return pages;
}
