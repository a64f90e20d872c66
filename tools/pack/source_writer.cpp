// The layers are written row by row; trailing blanks of a glyph row and
// trailing untouched cells of a colour row are left out, which the reader
// takes back as the same cells.
#include "tools/pack/source_writer.h"

#include <array>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "tools/pack/palette.h"

namespace {

constexpr char kOnBlackKeys[] = "kbgcrmywKBGCRMYW";
constexpr char kOtherKeys[] =
    "0123456789adefhijlnopqstuvxzADEFHIJLNOPQSTUVXZ!\"$%&'()*+,-/:;<=>?@[\\]^_`{|}~";
constexpr int kKeyCount = sizeof kOnBlackKeys - 1 + sizeof kOtherKeys - 1;

const char* kHeader =
    "# A screen source: the palette names a colour for each key; then 25 glyph\n"
    "# rows and 25 colour rows, one key a cell, '.' for a cell the picture leaves\n"
    "# untouched. zoqdox-pack packs it; --source writes one from other art.\n";

const PictureCell& cell_at(const Picture& picture, int row, int column) {
    return picture.cells[static_cast<size_t>(row * kPictureColumns + column)];
}

// The key of each attribute the picture writes (0: unused), and how many
// attributes it writes. A colour on black takes its letter first; the others
// take the other keys in the order they are met, then the letters no colour
// on black uses.
int choose_keys(const Picture& picture, std::array<char, 256>& key) {
    key.fill(0);
    std::vector<uint8_t> others;
    int used = 0;
    for (const PictureCell& cell : picture.cells) {
        if (!cell.written || key[cell.attribute] != 0) continue;
        ++used;
        if ((cell.attribute & 0xF0) == 0) {
            key[cell.attribute] = kOnBlackKeys[cell.attribute];
        } else {
            key[cell.attribute] = '?';  // chosen below, once every colour on black has its letter
            others.push_back(cell.attribute);
        }
    }
    std::string free_keys = kOtherKeys;
    for (int fg = 0; fg < 16; ++fg)
        if (key[static_cast<size_t>(fg)] == 0) free_keys += kOnBlackKeys[fg];
    for (size_t i = 0; i < others.size() && i < free_keys.size(); ++i) key[others[i]] = free_keys[i];
    return used;
}

std::string glyph_row(const Picture& picture, int row, int& nul_cells) {
    std::string text;
    size_t kept = 0;
    for (int column = 0; column < kPictureColumns; ++column) {
        const PictureCell& cell = cell_at(picture, row, column);
        uint8_t ch = cell.written ? cell.ch : 0x20;
        if (ch == 0x00) {
            ++nul_cells;
            ch = 0x20;
        }
        char utf8[4];
        text.append(utf8, static_cast<size_t>(utf8_encode(codepage_to_unicode(ch), utf8)));
        if (ch != 0x20) kept = text.size();
    }
    text.resize(kept);
    return text;
}

std::string colour_row(const Picture& picture, int row, const std::array<char, 256>& key) {
    std::string text;
    for (int column = 0; column < kPictureColumns; ++column) {
        const PictureCell& cell = cell_at(picture, row, column);
        text += cell.written ? key[cell.attribute] : '.';
    }
    text.erase(text.find_last_not_of('.') + 1);
    return text;
}

}  // namespace

bool source_write(const Picture& picture, std::string& text, std::vector<std::string>& warnings,
                  PackDiagnostic& fault) {
    std::array<char, 256> key{};
    const int used = choose_keys(picture, key);
    if (used > kKeyCount) {
        fault = {0, 0,
                 "the picture uses " + std::to_string(used) +
                     " different colours; a screen source has keys for " + std::to_string(kKeyCount)};
        return false;
    }
    text = kHeader;
    text += "palette\n";
    for (int attribute = 0; attribute < 256; ++attribute)
        if (key[static_cast<size_t>(attribute)] != 0)
            text += std::string(1, key[static_cast<size_t>(attribute)]) + "  " +
                    palette_colour_name(static_cast<uint8_t>(attribute)) + "\n";
    int nul_cells = 0;
    text += "glyphs\n";
    for (int row = 0; row < kPictureRows; ++row) text += glyph_row(picture, row, nul_cells) + "\n";
    text += "colours\n";
    for (int row = 0; row < kPictureRows; ++row) text += colour_row(picture, row, key) + "\n";
    if (nul_cells > 0)
        warnings.push_back(std::to_string(nul_cells) + (nul_cells == 1 ? " cell holds" : " cells hold") +
                           " the character 00h, which a screen source cannot hold: written as blanks (20h), "
                           "which look the same");
    return true;
}
