// What an input that is not UTF-8 is written in, where its bytes tell:
// UTF-16 by its byte-order mark or its zero bytes, a single-byte text
// (Windows-1252 and Latin-1, code page 437 or 850, or the code page in use)
// by how its bytes read as letters; and UTF-8 where a code page is wanted
// (ANSI art written by today's tools). Each names the iconv that converts.
#pragma once

#include <string>

struct EncodingGuess {
    std::string name;   // as a message says it: "UTF-16 text", "Windows-1252 (Latin-1) text"
    std::string iconv;  // iconv's name of it: UTF-16, WINDOWS-1252, CP437
};

// 1 with guess filled when bytes are not UTF-8 and read as one of the
// encodings above: UTF-16, or single-byte text whose every byte above 127
// is not part of a UTF-8 sequence. 0 when they are UTF-8 or cannot be told.
int encoding_guess(const std::string& bytes, EncodingGuess& guess);
// 1 when the bytes above 127 are all UTF-8 sequences, two of them or one
// of three bytes or more: text a code page input (ANSI art) should not hold.
int encoding_is_utf8_text(const std::string& bytes);
// "1 byte", "2 bytes": a count and its noun, the noun's plural by -s.
std::string encoding_count(long count, const std::string& noun);
