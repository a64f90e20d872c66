// The image builder under any text, read back through the reader's line
// access (init_document, line_text) as the reader reads its image.
//
// Properties: a refused manual leaves no image and names a line and column
// of the text; an accepted one gives an image whose line count and lines,
// turned back from code page 437 into UTF-8, are the text's lines (ended
// by LF, CR LF or a CR alone), each at most 80 characters, none with a
// control code.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "document/document.h"
#include "document/image_source.h"
#include "fuzz/check.h"
#include "tools/image/image_builder.h"

namespace {

// The text's lines as the manual's author wrote them: each ends at LF, at
// CR LF or at a CR alone.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }
    return lines;
}

std::string as_utf8(const char* cp437) {
    std::string out;
    for (const char* p = cp437; *p != '\0'; ++p) {
        char bytes[4];
        const int n = utf8_encode(codepage_to_unicode(static_cast<uint8_t>(*p)), bytes);
        out.append(bytes, static_cast<size_t>(n));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    const std::vector<std::string> lines = text_lines(text);
    if (!image_build(text, image, fault)) {
        FUZZ_CHECK(image.empty(), "a refused manual leaves an image");
        FUZZ_CHECK(!fault.message.empty(), "a refusal without a reason");
        FUZZ_CHECK(fault.line >= 1 && static_cast<size_t>(fault.line) <= lines.size() + 1,
                   "a refusal outside the text's lines");
        FUZZ_CHECK(fault.column >= 1, "a refusal before the first column");
        return 0;
    }
    FUZZ_CHECK(lines.size() <= 32767, "more lines than the signed 16-bit count holds");

    // The reader reads the image where it lies: an exact-size copy, so that
    // a read past its end is the sanitizer's to see.
    std::vector<uint8_t> exact(image);
    document_module_reset();
    document_use_image(exact.data());
    init_document();
    FUZZ_CHECK(line_count() == static_cast<int16_t>(lines.size()), "the line count is not the text's");
    FUZZ_CHECK(last_line() == line_count() - 1, "the last line is not the count less one");
    FUZZ_CHECK(page_rows() == (line_count() < 22 ? line_count() : 22), "page rows");
    for (int16_t i = 0; i < line_count(); ++i) {
        const char* line = line_text(i);
        FUZZ_CHECK(line >= reinterpret_cast<const char*>(exact.data()) &&
                       line < reinterpret_cast<const char*>(exact.data() + exact.size()),
                   "a line outside the image");
        const size_t length = std::strlen(line);
        FUZZ_CHECK(length <= 80, "a line of more than 80 characters");
        for (size_t c = 0; c < length; ++c)
            FUZZ_CHECK(static_cast<uint8_t>(line[c]) >= 0x20, "a control code in a line");
        FUZZ_CHECK(as_utf8(line) == lines[static_cast<size_t>(i)], "a line differs from the text's");
    }
    document_module_reset();
    return 0;
}
