// Manuals in French (code page 850), German (437), Russian (866) and Greek
// (737), each built into an image in its code page: the export is the
// manual as iconv converts it to that code page, byte for byte, and a
// printed page shown by the web page is the manual's own text again. (Their screens
// and searches are the scenarios french, german, russian and greek.)
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "flow/entry.h"
#include "platform/print_pages.h"
#include "tests/output/output_support.h"

namespace {

struct Language {
    const char* manual;
    int code_page;
};
constexpr Language kLanguages[] = {{"french", 850}, {"german", 437}, {"russian", 866}, {"greek", 737}};

// text (UTF-8) in the code page, as iconv converts it; "" when it cannot.
std::string iconv_to(int code_page, const std::string& text) {
    const iconv_t converter = iconv_open(codepage_iconv_name(code_page), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return "";  // NOLINT(performance-no-int-to-ptr)
    std::string in = text;
    std::string out(text.size() * 2 + 16, '\0');
    char* in_at = in.data();
    size_t in_left = in.size();
    char* out_at = out.data();
    size_t out_left = out.size();
    const size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1)) return "";
    out.resize(out.size() - out_left);
    return out;
}

std::string with_crlf(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class LanguageManuals : public InTempDir {
protected:
    void TearDown() override {
        codepage_reset();
        InTempDir::TearDown();
    }
};

TEST_F(LanguageManuals, TheExportIsTheManualInItsCodePageAsIconvWritesIt) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.manual);
        ASSERT_EQ(codepage_use(language.code_page), 1);
        const std::string manual = scenario_manual_file(language.manual);
        fresh_system(manual);
        const std::string expected = iconv_to(language.code_page, with_crlf(manual));
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(zoqdox_export(dosfile_create("ASCII.DOX")), 1);
        EXPECT_EQ(file_bytes("ASCII.DOX"), expected);
        // Letters beyond ASCII are there, each one byte.
        EXPECT_LT(expected.size(), with_crlf(manual).size());
    }
}

TEST_F(LanguageManuals, APrintedPageShowsTheManualsOwnLetters) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.manual);
        ASSERT_EQ(codepage_use(language.code_page), 1);
        const std::string manual = scenario_manual_file(language.manual);
        const std::string bytes = iconv_to(language.code_page, manual);
        // The printer stream as the printing writes it: each line, then CR LF.
        std::string stream;
        for (const char c : bytes) stream += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const std::vector<std::string> pages = print_pages(stream.data(), stream.size());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0], manual);
    }
}

}  // namespace
