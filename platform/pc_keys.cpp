// The byte of a typed character.
#include "platform/pc_keys.h"

#include "codepage/codepage.h"

int pc_typed_byte(char32_t code_point) {
    const int byte = codepage_from_unicode(code_point);
    return byte < 0x20 || byte == 0x7F ? -1 : byte;
}
