// The code page of the screen, the document and the literals, and its
// Unicode glyphs. One code page is in use at a time, chosen at run time
// from the one the carried manual and pictures are written in; 437 until
// one is chosen.
#pragma once

#include <cstdint>
#include <string>

// Chooses the code page in use: 437, 737, 775, 850, 852, 855, 857, 860,
// 861, 863, 865 or 866. Returns 1, or 0 (and changes nothing) for another.
int codepage_use(int number);
// The code page in use.
int codepage_number();
// Code page 437 in use again, for tests.
void codepage_reset();

// Whether the reader carries code page number: 1 or 0.
int codepage_known(int number);
// The name iconv knows number by (IBM850, CP866), "" for one not carried.
const char* codepage_iconv_name(int number);
// The languages number was made for, "" for one not carried.
const char* codepage_used_for(int number);
// The numbers carried, "437, 737, ..., 866", for messages.
std::string codepage_list();

// The Unicode glyph of a byte of the code page in use. Bytes 01h-1Fh and
// 7Fh are the PC's glyphs for them (smileys, arrows, the house) in every
// code page, 00h and a byte the code page leaves undefined a blank.
char32_t codepage_to_unicode(uint8_t byte);
// The glyph of a byte of code page number, whichever is in use.
char32_t codepage_glyph(int number, uint8_t byte);
// The byte of the code page in use whose glyph is code_point, or -1 when
// it has none.
int codepage_from_unicode(char32_t code_point);
// The byte of a letter's capital in the code page in use (é gives É, я Я,
// σ and ς Σ), by Unicode's case mapping; the byte itself where the code
// page has no capital for it.
uint8_t codepage_capital(uint8_t byte);
