// The single-byte guess reads each byte above 127 in every candidate and
// scores how it reads: a letter of the same case as an ASCII letter beside
// it scores most (é between t and s), a letter of the other case less (Θ
// there is a word broken), anything else next to a letter counts against;
// away from letters a box-drawing or block character scores (a frame), a
// letter a little; the neighbours are read in the candidate too, so a word
// of Cyrillic letters scores as one of Latin. The best wins if it reads
// well on the whole, ties going to the earlier candidate (the code page in
// use, then 437, 850, Windows-1252). UTF-8 gone wrong (half the bytes above
// 127 or more in what looks like UTF-8) and a byte alone are left to the
// per-byte faults.
#include "tools/encoding.h"

#include <iconv.h>
#include <locale.h>

#include <array>
#include <cwctype>
#include <vector>

#include "codepage/codepage.h"
#include "codepage/utf8.h"

namespace {

struct Candidate {
    const char* iconv;
    std::string name;
    std::array<char32_t, 128> upper{};  // bytes 80h-FFh, 0 where undefined
};

std::array<char32_t, 128> upper_half(const char* name) {
    std::array<char32_t, 128> out{};
    const iconv_t converter = iconv_open("UTF-32LE", name);
    if (converter == reinterpret_cast<iconv_t>(-1)) return out;  // NOLINT(performance-no-int-to-ptr)
    for (int b = 0; b < 128; ++b) {
        char in[1] = {static_cast<char>(0x80 + b)};
        unsigned char got[4] = {};
        char* in_at = in;
        size_t in_left = 1;
        char* out_at = reinterpret_cast<char*>(got);
        size_t out_left = sizeof got;
        if (iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1) &&
            out_left == 0)
            out[static_cast<size_t>(b)] = static_cast<char32_t>(got[0] | got[1] << 8 | got[2] << 16 |
                                                                static_cast<unsigned>(got[3]) << 24);
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return out;
}

locale_t utf8_locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

// 1 lower, 2 upper, 3 a letter without case, 0 no letter.
int letter_kind(char32_t c) {
    const locale_t l = utf8_locale();
    if (l == nullptr || c == 0) return 0;
    const auto w = static_cast<wint_t>(c);
    if (towupper_l(w, l) != w) return 1;
    if (towlower_l(w, l) != w) return 2;
    return iswalpha_l(w, l) != 0 ? 3 : 0;
}

int ascii_kind(unsigned char c) { return c >= 'a' && c <= 'z' ? 1 : c >= 'A' && c <= 'Z' ? 2 : 0; }

bool is_frame(char32_t c) { return c >= 0x2500 && c <= 0x259F; }

// Punctuation that sits beside letters in running text: quotes, dashes.
bool is_word_punctuation(char32_t c) {
    return (c >= 0x2010 && c <= 0x201F) || c == 0x00AB || c == 0x00BB || c == 0x2026 || c == 0x00B4;
}

// Letters read as one word only in one script: é beside t, not α.
int script_of(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F)) return 1;
    if (c >= 0x370 && c <= 0x3FF) return 2;
    if (c >= 0x400 && c <= 0x4FF) return 3;
    return 4;
}

long score(const std::string& bytes, const Candidate& candidate) {
    const auto glyph = [&](size_t i) -> char32_t {
        const auto b = static_cast<unsigned char>(bytes[i]);
        return b < 0x80 ? b : candidate.upper[b - 0x80];
    };
    const auto kind_at = [&](size_t i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        return b < 0x80 ? ascii_kind(b) : letter_kind(glyph(i));
    };
    long total = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) continue;
        const char32_t c = glyph(i);
        const int kind = letter_kind(c);
        const int before = i > 0 ? kind_at(i - 1) : 0;
        const int after = i + 1 < bytes.size() ? kind_at(i + 1) : 0;
        if (before != 0 || after != 0) {
            const auto in_word = [&](int side_kind, size_t side) {
                return side_kind != 0 && (kind == side_kind || kind == 3) &&
                       script_of(glyph(side)) == script_of(c);
            };
            // Beside an ASCII letter a word is sure; beside another byte
            // above 127 only likely (a frame's ÚÄÄ¿ in Latin-1 is one too).
            const auto ascii = [&](size_t side) { return static_cast<unsigned char>(bytes[side]) < 0x80; };
            const bool by_ascii = (i > 0 && in_word(before, i - 1) && ascii(i - 1)) ||
                                  (i + 1 < bytes.size() && in_word(after, i + 1) && ascii(i + 1));
            const bool by_high =
                (i > 0 && in_word(before, i - 1)) || (i + 1 < bytes.size() && in_word(after, i + 1));
            total += by_ascii ? 3 : by_high ? 2 : kind != 0 ? 1 : is_word_punctuation(c) ? 1 : -2;
        } else if (is_frame(c)) {
            total += 2;
        } else if (kind != 0) {
            total += 1;
        }
    }
    return total;
}

// How many bytes above 127 take part in what looks like UTF-8: a lead byte
// followed by as many continuation bytes as it asks for, whether or not
// they make a character (overlong, a surrogate), or by fewer that the end
// of the text or of the line cuts off.
long utf8_like_bytes(const std::string& bytes) {
    long like = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int need = lead >= 0xF0 && lead <= 0xF7   ? 3
                         : lead >= 0xE0 && lead <= 0xEF ? 2
                         : lead >= 0xC0 && lead <= 0xDF ? 1
                                                        : 0;
        if (need == 0) continue;
        int got = 0;
        while (got < need && i + 1 + static_cast<size_t>(got) < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + 1 + static_cast<size_t>(got)]) & 0xC0) == 0x80)
            ++got;
        const size_t after = i + 1 + static_cast<size_t>(got);
        const bool cut_off = after >= bytes.size() || bytes[after] == '\n' || bytes[after] == '\r';
        if (got == 0 || (got < need && !cut_off)) continue;
        like += 1 + got;
        i += static_cast<size_t>(got);
    }
    return like;
}

bool is_utf8(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        char32_t cp = 0;
        const int n = utf8_decode(bytes.data() + at, bytes.size() - at, &cp);
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

int utf16_guess(const std::string& bytes, EncodingGuess& guess) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        guess = {"UTF-16 text (with its byte-order mark, as Notepad saves it)", "UTF-16"};
        return 1;
    }
    // Without a mark: ASCII in UTF-16 has a zero in every other byte.
    size_t zeros[2] = {0, 0};
    const size_t pairs = bytes.size() / 2;
    for (size_t i = 0; i < 2 * pairs; ++i)
        if (at(i) == 0) ++zeros[i % 2];
    if (pairs < 2) return 0;
    if (zeros[1] * 2 > pairs && zeros[0] * 8 < pairs) {
        guess = {"UTF-16 text (little-endian, without a byte-order mark)", "UTF-16LE"};
        return 1;
    }
    if (zeros[0] * 2 > pairs && zeros[1] * 8 < pairs) {
        guess = {"UTF-16 text (big-endian, without a byte-order mark)", "UTF-16BE"};
        return 1;
    }
    return 0;
}

}  // namespace

int encoding_guess(const std::string& bytes, EncodingGuess& guess) {
    if (utf16_guess(bytes, guess) == 1) return 1;
    if (is_utf8(bytes)) return 0;
    // A byte alone is a slip in a UTF-8 file, not an encoding; and where half
    // the bytes above 127 or more look like UTF-8 it is UTF-8 gone wrong.
    long high = 0;
    for (const char c : bytes) high += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    if (high < 2 || 2 * utf8_like_bytes(bytes) >= high) return 0;
    std::vector<Candidate> candidates;
    const int in_use = codepage_number();
    candidates.push_back({codepage_iconv_name(in_use), "code page " + std::to_string(in_use) + " text", {}});
    for (const int number : {437, 850})
        if (number != in_use)
            candidates.push_back(
                {codepage_iconv_name(number), "code page " + std::to_string(number) + " text", {}});
    candidates.push_back({"WINDOWS-1252", "Windows-1252 (Latin-1) text", {}});
    const Candidate* best = nullptr;
    long best_score = 0;
    for (Candidate& c : candidates) {
        c.upper = upper_half(c.iconv);
        const long s = score(bytes, c);
        if (best == nullptr || s > best_score) best = &c, best_score = s;
    }
    // The bytes must read well on the whole: letters in their words, frames.
    if (best == nullptr || best_score < high) return 0;
    guess = {best->name, best->iconv};
    return 1;
}

int encoding_is_utf8_text(const std::string& bytes) {
    if (!is_utf8(bytes)) return 0;
    // Code page bytes can make one short sequence by chance (┬▒ is C2 B1, ±
    // in UTF-8); two, or one of three bytes or more (the blocks and boxes
    // of U+2500 on), are UTF-8 written on purpose.
    int sequences = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char32_t cp = 0;
        const int n = static_cast<unsigned char>(bytes[i]) < 0x80
                          ? 1
                          : utf8_decode(bytes.data() + i, bytes.size() - i, &cp);
        if (n >= 3) return 1;
        if (n == 2 && ++sequences >= 2) return 1;
        if (n > 1) i += static_cast<size_t>(n - 1);
    }
    return 0;
}

std::string encoding_count(long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
