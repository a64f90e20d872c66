// Code page 437 glyphs in another character set (iconv) and in the
// terminal's line-drawing set.
#include "platform/terminal/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstring>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "platform/terminal/console_font.h"

namespace {

// The VT100 line-drawing character of a glyph; double and mixed box lines
// as the single ones (the set has no others).
struct LineDrawing {
    char32_t glyph;
    char acs;
};

constexpr LineDrawing kLineDrawing[] = {
    {0x2500, 'q'}, {0x2502, 'x'}, {0x250C, 'l'}, {0x2510, 'k'}, {0x2514, 'm'}, {0x2518, 'j'}, {0x251C, 't'},
    {0x2524, 'u'}, {0x252C, 'w'}, {0x2534, 'v'}, {0x253C, 'n'}, {0x2550, 'q'}, {0x2551, 'x'}, {0x2552, 'l'},
    {0x2553, 'l'}, {0x2554, 'l'}, {0x2555, 'k'}, {0x2556, 'k'}, {0x2557, 'k'}, {0x2558, 'm'}, {0x2559, 'm'},
    {0x255A, 'm'}, {0x255B, 'j'}, {0x255C, 'j'}, {0x255D, 'j'}, {0x255E, 't'}, {0x255F, 't'}, {0x2560, 't'},
    {0x2561, 'u'}, {0x2562, 'u'}, {0x2563, 'u'}, {0x2564, 'w'}, {0x2565, 'w'}, {0x2566, 'w'}, {0x2567, 'v'},
    {0x2568, 'v'}, {0x2569, 'v'}, {0x256A, 'n'}, {0x256B, 'n'}, {0x256C, 'n'}, {0x2592, 'a'}, {0x2591, 'h'},
    {0x2588, '0'}, {0x00B0, 'f'}, {0x00B1, 'g'}, {0x2264, 'y'}, {0x2265, 'z'}, {0x03C0, '{'}, {0x00A3, '}'},
    {0x00B7, '~'}, {0x2191, '-'}, {0x2193, '.'}, {0x2192, '+'}, {0x2190, ','},
};

// What reads as the glyph where nothing near it can be drawn: arrows and
// triangles as the ASCII signs that point the same way, bullets and circles
// as o, the card suits, faces and notes as *.
struct StandIn {
    char32_t glyph;
    char text;
};

constexpr StandIn kTextStandIns[] = {
    {0x2191, '^'}, {0x2193, 'v'}, {0x2192, '>'}, {0x2190, '<'}, {0x2195, '|'}, {0x21A8, '|'}, {0x2194, '-'},
    {0x25B2, '^'}, {0x25BC, 'v'}, {0x25BA, '>'}, {0x25C4, '<'}, {0x2022, 'o'}, {0x25D8, 'o'}, {0x25CB, 'o'},
    {0x25D9, 'o'}, {0x2219, 'o'}, {0x263A, '*'}, {0x263B, '*'}, {0x2665, '*'}, {0x2666, '*'}, {0x2663, '*'},
    {0x2660, '*'}, {0x266A, '*'}, {0x266B, '*'}, {0x263C, '*'}, {0x2642, '*'}, {0x2640, '*'},
};

char text_stand_in(char32_t glyph) {
    for (const StandIn& s : kTextStandIns)
        if (s.glyph == glyph) return s.text;
    return '?';
}

// The terminal's character for a line-drawing one (acsc pairs: the
// VT100 character, then what this terminal takes for it), or 0.
char acs_of(char32_t glyph, const std::string& acsc) {
    for (const LineDrawing& l : kLineDrawing) {
        if (l.glyph != glyph) continue;
        for (size_t i = 0; i + 1 < acsc.size(); i += 2)
            if (acsc[i] == l.acs) return acsc[i + 1];
    }
    return 0;
}

// The glyph in codeset, or "".
std::string converted(iconv_t cd, char32_t glyph) {
    char utf8[4];
    const int n = utf8_encode(glyph, utf8);
    char* in = utf8;
    size_t in_left = static_cast<size_t>(n);
    char out[16];
    char* at = out;
    size_t out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &in_left, &at, &out_left) == static_cast<size_t>(-1) || in_left != 0) return "";
    if (iconv(cd, nullptr, nullptr, &at, &out_left) == static_cast<size_t>(-1)) return "";
    return std::string(out, static_cast<size_t>(at - out));
}

}  // namespace

std::string charset_of_locale() {
    const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return "";
    std::string codeset = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return codeset;
}

bool charset_draws_utf8(const std::string& codeset) {
    std::string name;
    for (char c : codeset)
        if (c != '-' && c != '_') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name.empty() || name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII";
}

std::vector<std::string> charset_glyphs(const std::string& codeset, const std::string& acsc,
                                        const std::string& smacs, const std::string& rmacs) {
    const iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};  // NOLINT(performance-no-int-to-ptr)
    const bool line_drawing = !smacs.empty() && !rmacs.empty();
    // What the terminal can draw: the glyph in its set, or a line-drawing one.
    std::vector<std::string> direct(256);
    std::vector<char32_t> drawable;
    auto bytes_of = [&](char32_t glyph) {
        std::string b = converted(cd, glyph);
        if (b.empty() && line_drawing) {
            const char acs = acs_of(glyph, acsc);
            if (acs != 0) {
                b = smacs;
                b.push_back(acs);
                b.append(rmacs);
            }
        }
        return b;
    };
    for (int ch = 0; ch < 256; ++ch) {
        const char32_t glyph = codepage_to_unicode(static_cast<uint8_t>(ch));
        direct[static_cast<size_t>(ch)] = bytes_of(glyph);
        if (!direct[static_cast<size_t>(ch)].empty()) drawable.push_back(glyph);
    }
    std::sort(drawable.begin(), drawable.end());
    std::vector<std::string> glyphs(256);
    for (int ch = 0; ch < 256; ++ch) {
        std::string& g = glyphs[static_cast<size_t>(ch)];
        g = direct[static_cast<size_t>(ch)];
        if (g.empty()) {
            const char32_t near =
                console_font_nearest(codepage_to_unicode(static_cast<uint8_t>(ch)), drawable);
            g = bytes_of(near);
        }
        if (g.empty()) g.push_back(text_stand_in(codepage_to_unicode(static_cast<uint8_t>(ch))));
    }
    iconv_close(cd);
    return glyphs;
}
