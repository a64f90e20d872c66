// The code pages the reader carries, each the glyphs of its bytes 80h-FFh
// and their capitals (tables.cpp, generated from iconv by
// scripts/make-codepage-tables.py).
#pragma once

#include <cstdint>

struct CodePageTable {
    int number;              // 437, 850, 866...
    const char* iconv_name;  // as iconv names it: IBM850, CP866
    const char* used_for;    // the languages it was made for
    char32_t upper[128];     // bytes 80h-FFh; 0 where the code page has none
    uint8_t capital[128];    // the byte of each one's capital, itself where it has none
};

extern const CodePageTable kCodePageTables[];
extern const int kCodePageCount;
