// The code pages and their Unicode glyphs. The lower half (00h-7Fh) is the
// same in every code page: ASCII, and the glyphs the PC's character ROM
// showed for 01h-1Fh and 7Fh; the upper half comes from tables.cpp.
#include "codepage/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "codepage/tables.h"

namespace {

// Eight glyphs a row, as a code page chart is read.
// clang-format off
constexpr char32_t kLowerHalf[128] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
};
// clang-format on

constexpr int kDefaultCodePage = 437;

struct CodePageState {
    const CodePageTable* table = nullptr;
    // (glyph, byte) of the upper half, sorted by glyph, for
    // codepage_from_unicode.
    std::array<std::pair<char32_t, uint8_t>, 128> by_glyph{};
};
CodePageState state;

const CodePageTable* table_of(int number) {
    for (int i = 0; i < kCodePageCount; ++i)
        if (kCodePageTables[i].number == number) return &kCodePageTables[i];
    return nullptr;
}

void load(const CodePageTable* table) {
    state.table = table;
    for (int i = 0; i < 128; ++i)
        state.by_glyph[static_cast<size_t>(i)] = {table->upper[i], static_cast<uint8_t>(0x80 + i)};
    // Stable: where two bytes share a glyph, the lower one is found.
    std::stable_sort(state.by_glyph.begin(), state.by_glyph.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

const CodePageTable& in_use() {
    if (state.table == nullptr) load(table_of(kDefaultCodePage));
    return *state.table;
}

}  // namespace

int codepage_use(int number) {
    const CodePageTable* table = table_of(number);
    if (table == nullptr) return 0;
    if (table != state.table) load(table);
    return 1;
}

int codepage_number() { return in_use().number; }

void codepage_reset() { load(table_of(kDefaultCodePage)); }

int codepage_known(int number) { return table_of(number) != nullptr ? 1 : 0; }

const char* codepage_iconv_name(int number) {
    const CodePageTable* table = table_of(number);
    return table != nullptr ? table->iconv_name : "";
}

const char* codepage_used_for(int number) {
    const CodePageTable* table = table_of(number);
    return table != nullptr ? table->used_for : "";
}

std::string codepage_list() {
    std::string out;
    for (int i = 0; i < kCodePageCount; ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(kCodePageTables[i].number);
    }
    return out;
}

char32_t codepage_glyph(int number, uint8_t byte) {
    if (byte < 0x80) return kLowerHalf[byte];
    const CodePageTable* table = table_of(number);
    const char32_t glyph = table != nullptr ? table->upper[byte - 0x80] : 0;
    return glyph != 0 ? glyph : U' ';
}

char32_t codepage_to_unicode(uint8_t byte) {
    if (byte < 0x80) return kLowerHalf[byte];
    const char32_t glyph = in_use().upper[byte - 0x80];
    return glyph != 0 ? glyph : U' ';
}

int codepage_from_unicode(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) return static_cast<int>(code_point);
    if (code_point == 0) return -1;
    in_use();
    const auto& by_glyph = state.by_glyph;
    const auto found = std::lower_bound(by_glyph.begin(), by_glyph.end(), code_point,
                                        [](const auto& entry, char32_t c) { return entry.first < c; });
    if (found != by_glyph.end() && found->first == code_point) return found->second;
    for (int b = 1; b < 0x80; ++b)
        if (kLowerHalf[b] == code_point && (b < 0x20 || b == 0x7F)) return b;
    return -1;
}

uint8_t codepage_capital(uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a' + 'A');
    if (byte < 0x80) return byte;
    return in_use().capital[byte - 0x80];
}
