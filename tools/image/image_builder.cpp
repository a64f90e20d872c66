// Lines are checked and converted one by one; the first fault stops the build,
// so an author never gets an image that silently differs from the text.
#include "tools/image/image_builder.h"

#include <cstdio>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "document/image_format.h"

namespace {

std::string code_point_name(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

void put_u32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Converts one line (without its line end) to bytes of the code page in use.
bool convert_line(const std::string& text, int line, std::string& out, ImageDiagnostic& fault) {
    size_t at = 0;
    int column = 0;
    while (at < text.size()) {
        ++column;
        char32_t cp = 0;
        const int used = utf8_decode(text.data() + at, text.size() - at, &cp);
        if (used < 0) {
            fault = {line, column, "byte sequence is not UTF-8"};
            return false;
        }
        at += static_cast<size_t>(used);
        if (cp == '\t') {
            fault = {line, column, "tab character (lines hold printable characters only)"};
            return false;
        }
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            fault = {line, column, "control character " + code_point_name(cp)};
            return false;
        }
        const int byte = codepage_from_unicode(cp);
        if (byte < 0) {
            fault = {line, column,
                     "character " + code_point_name(cp) + " is not in code page " +
                         std::to_string(codepage_number())};
            return false;
        }
        if (byte < 0x20) {
            fault = {line, column,
                     "character " + code_point_name(cp) + " is a control code in code page " +
                         std::to_string(codepage_number()) + " (below 32)"};
            return false;
        }
        if (column > kImageMaxLineLength) {
            fault = {line, column,
                     "line is longer than " + std::to_string(kImageMaxLineLength) + " characters"};
            return false;
        }
        out += static_cast<char>(byte);
    }
    return true;
}

}  // namespace

bool image_build(const std::string& utf8, std::vector<uint8_t>& image, ImageDiagnostic& fault,
                 size_t image_bytes) {
    image.clear();
    std::vector<uint8_t> built(image_bytes, 0);
    std::vector<uint32_t> offsets;
    size_t text_end = kImageFirstLine;
    size_t start = 0;
    int line = 0;
    while (start < utf8.size()) {
        ++line;
        // A line ends at LF, CR LF, or a CR alone (old Macintosh text).
        size_t end = utf8.find_first_of("\r\n", start);
        if (end != std::string::npos && utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n')
            ++end;
        const size_t next = end == std::string::npos ? utf8.size() : end + 1;
        if (end == std::string::npos) end = utf8.size();
        if (end > start && utf8[end - 1] == '\r' && utf8[end] == '\n') --end;  // CR LF
        if (line > kImageMaxLines) {
            fault = {line, 1, "more than " + std::to_string(kImageMaxLines) + " lines"};
            return false;
        }
        std::string bytes;
        if (!convert_line(utf8.substr(start, end - start), line, bytes, fault)) return false;
        // Lines, their NULs and the table entries must all fit the image.
        if (text_end + bytes.size() + 1 + kImageEntrySize * (offsets.size() + 1) > image_bytes) {
            fault = {line, 1, "document does not fit the " + std::to_string(image_bytes) + "-byte image"};
            return false;
        }
        offsets.push_back(static_cast<uint32_t>(text_end));
        for (char c : bytes) built[text_end++] = static_cast<uint8_t>(c);
        built[text_end++] = 0;
        start = next;
    }
    put_u32(built, kImageTableOffsetField, static_cast<uint32_t>(text_end));
    built[kImageLineCountField] = static_cast<uint8_t>(offsets.size() & 0xFF);
    built[kImageLineCountField + 1] = static_cast<uint8_t>(offsets.size() >> 8);
    for (size_t i = 0; i < offsets.size(); ++i) put_u32(built, text_end + kImageEntrySize * i, offsets[i]);
    image = std::move(built);
    return true;
}
