// zoqdox-font CONSOLE_FONT.psf[.gz] UNIFONT.hex OUTPUT.js [TABLES.bin]
// Writes the web backend's glyph tables (and the same as bytes, for the
// capture of the page's first screen), one for each code page the reader
// carries (see font_table.h), and says for each which glyphs came from which
// font: the console font lacks some glyphs (most of 01h-1Fh, the half
// blocks), which Unifont has.
#include <cstdio>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "codepage/tables.h"
#include "tools/files.h"
#include "tools/font/font_table.h"

namespace {

int fail(const char* path, const std::string& message) {
    std::fprintf(stderr, "%s: error: %s\n", path, message.c_str());
    return 1;
}

void report(int number, const std::vector<GlyphOrigin>& origins, const char* font_path,
            const char* unifont_path) {
    int from_font = 0;
    std::string from_unifont;
    int unifont_count = 0;
    for (const GlyphOrigin& o : origins) {
        if (o.source == GlyphSource::kConsoleFont) {
            ++from_font;
            continue;
        }
        char item[24];
        std::snprintf(item, sizeof item, " %02Xh=U+%04X", o.byte, static_cast<unsigned>(o.code_point));
        from_unifont += item;
        ++unifont_count;
    }
    std::printf("zoqdox-font: code page %d: %d glyphs from %s, 00h blank, %d from %s:%s\n", number, from_font,
                font_path, unifont_count, unifont_path, from_unifont.c_str());
}

int font_tool(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: zoqdox-font CONSOLE_FONT.psf[.gz] UNIFONT.hex OUTPUT.js [TABLES.bin]\n");
        return 2;
    }
    std::vector<uint8_t> psf;
    if (font_read_file(argv[1], &psf) == 0) return fail(argv[1], "cannot read");
    std::string hex;
    std::string why;
    if (!files_read(argv[2], size_t{1} << 24, hex, why)) return fail(argv[2], "cannot read the file: " + why);

    ConsoleFont font;
    std::map<char32_t, std::vector<uint8_t>> unifont;
    std::string error;
    if (font_parse_psf1(psf, &font, &error) == 0) return fail(argv[1], error);
    if (font_parse_unifont_hex(hex, &unifont, &error) == 0) return fail(argv[2], error);
    std::vector<CodePageFont> code_pages;
    std::vector<std::vector<GlyphOrigin>> origins;
    for (int i = 0; i < kCodePageCount; ++i) {
        const int number = kCodePageTables[i].number;
        codepage_use(number);
        code_pages.push_back({number, {}});
        origins.emplace_back();
        if (font_build_table(font, unifont, &code_pages.back().table, &origins.back(), &error) == 0)
            return fail(argv[1], "code page " + std::to_string(number) + ": " + error);
    }
    const std::string script = font_table_script(code_pages);
    if (!files_write(argv[3], script.data(), script.size(), why))
        return fail(argv[3], "cannot write the file: " + why);
    const std::string tables = font_table_binary(code_pages);
    if (argc == 5 && !files_write(argv[4], tables.data(), tables.size(), why))
        return fail(argv[4], "cannot write the file: " + why);
    for (size_t i = 0; i < code_pages.size(); ++i) report(code_pages[i].number, origins[i], argv[1], argv[2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return files_run_tool("zoqdox-font", font_tool, argc, argv); }
