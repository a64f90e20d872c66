// The transliteration is glibc's iconv "IBM850//TRANSLIT" (the code page in
// use) in the C.UTF-8
// locale, set for this thread only and explicitly: under "C" its tables lack
// the accented letters (ő stays "?"), so the result must not depend on the
// caller's environment. iconv writes "?" for what it cannot spell and says so
// only as a count shared with every lossy spelling, so a lone "?" is taken
// as "no spelling" unless the character is a question mark in another form.
#include "tools/image/spelling.h"

#include <iconv.h>
#include <locale.h>
#include <utf8proc.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "codepage/codepage.h"
#include "tools/image/char_names.h"

namespace {

// Arrows, triangles and bullets that glibc has no spelling for (its iconv
// gives "?" for each). Most are glyphs of the code pages' control positions
// (18h-1Fh, 07h, 09h), which an image cannot hold. No library has these:
// the list is ours, each spelled with the ASCII shape that draws it in plain
// text (^ for an upward arrow, o for a round bullet as glibc spells U+2022).
struct HandSpelling {
    char32_t code_point;
    const char* bytes;  // ASCII, or "" for the black square where the code page has it
};
constexpr HandSpelling kHandSpellings[] = {
    {0x2191, "^"},
    {0x2193, "v"},
    {0x27F5, "<--"},
    {0x27F6, "-->"},
    {0x25B2, "^"},
    {0x25BC, "v"},
    {0x25B6, ">"},
    {0x25BA, ">"},
    {0x25C0, "<"},
    {0x25C4, "<"},
    {0x25CF, "o"},
    {0x25CB, "o"},
    {0x2023, ">"},
    {0x2043, "-"},
    {0x25AA, ""},
    // Lookalikes a manual page's formatter draws: the pieces of tall
    // brackets (groff's \[bv] is U+23AA, in bash's [|⎪|&]), bars, the minus
    // and the primes.
    {0x239B, "("},
    {0x239C, "|"},
    {0x239D, "("},
    {0x239E, ")"},
    {0x239F, "|"},
    {0x23A0, ")"},
    {0x23A1, "["},
    {0x23A2, "|"},
    {0x23A3, "["},
    {0x23A4, "]"},
    {0x23A5, "|"},
    {0x23A6, "]"},
    {0x23A7, "{"},
    {0x23A8, "{"},
    {0x23A9, "{"},
    {0x23AA, "|"},
    {0x23AB, "}"},
    {0x23AC, "}"},
    {0x23AD, "}"},
    {0x23AE, "|"},
    {0x23D0, "|"},
    {0x2223, "|"},
    {0x2016, "||"},
    {0x2212, "-"},
    {0x2032, "'"},
    {0x2033, "\""},
    {0x2035, "`"},
    {0x2011, "-"},
    {0xFF5C, "|"},
};

bool spelling_printable(const std::string& bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

// One conversion of the character's UTF-8 by iconv to the given target.
int spelling_iconv(const char* target, char32_t code_point, std::string& bytes) {
    const iconv_t converter = iconv_open(target, "UTF-8");
    // iconv_open reports failure as (iconv_t) -1.
    if (converter == reinterpret_cast<iconv_t>(-1)) return 0;  // NOLINT(performance-no-int-to-ptr)
    std::string in = char_utf8(code_point);
    char out[64];
    char* in_at = in.data();
    size_t in_left = in.size();
    char* out_at = out;
    size_t out_left = sizeof out;
    const size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || in_left != 0) return 0;
    bytes.assign(out, static_cast<size_t>(out_at - out));
    return 1;
}

// Whether the character is a question mark in another form (？), whose
// spelling "?" is a real one.
bool spelling_is_question_mark(char32_t code_point) {
    utf8proc_uint8_t* folded = nullptr;
    const std::string text = char_utf8(code_point);
    const utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
        &folded, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT));
    const bool question = length == 1 && folded[0] == '?';
    std::free(folded);
    return question;
}

int spelling_transliterate(char32_t code_point, std::string& bytes) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 == nullptr) return 0;
    const locale_t previous = uselocale(utf8);
    const std::string target = std::string(codepage_iconv_name(codepage_number())) + "//TRANSLIT";
    const int found = spelling_iconv(target.c_str(), code_point, bytes);
    uselocale(previous);
    if (!found) return 0;
    return bytes != "?" || spelling_is_question_mark(code_point);
}

int spelling_look_up(char32_t code_point, std::string& bytes) {
    bytes.clear();
    if (spelling_iconv(codepage_iconv_name(codepage_number()), code_point, bytes) &&
        spelling_printable(bytes))
        return 1;
    for (const HandSpelling& hand : kHandSpellings) {
        if (hand.code_point != code_point) continue;
        const int square = codepage_from_unicode(0x25A0);
        bytes = hand.bytes[0] != '\0' ? hand.bytes
                : square >= 0         ? std::string(1, static_cast<char>(square))
                                      : "*";
        return 1;
    }
    if (spelling_transliterate(code_point, bytes) && spelling_printable(bytes)) return 1;
    bytes.clear();
    return 0;
}

}  // namespace

int spelling_find(char32_t code_point, std::string& bytes) {
    // A manual repeats its few odd characters many times: each is looked up
    // once for each code page.
    static std::map<std::pair<int, char32_t>, std::pair<int, std::string>> known;
    const std::pair<int, char32_t> key{codepage_number(), code_point};
    const auto seen = known.find(key);
    if (seen != known.end()) {
        bytes = seen->second.second;
        return seen->second.first;
    }
    const int found = spelling_look_up(code_point, bytes);
    known[key] = {found, bytes};
    return found;
}
