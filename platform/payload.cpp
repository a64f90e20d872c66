// Reads the payload's frame in place: no blob is copied, so a payload the
// backend mapped from its program file costs no more memory than data
// compiled in would.
#include "platform/payload.h"

#include <cstring>

#include "platform/builtin_data.h"
#include "platform/identity.h"

// Checks a payload held in memory and publishes pointers into it as the reader's built-in data and
// identity texts. The checks run from the header through the sizes, checksum and directory to the
// blobs and identity, each relying on those before it, and the globals are set only once nothing
// can fail. Those globals and the later lookups by name point into the caller's bytes, which must
// therefore outlive them.
const unsigned char* builtin_document_image = nullptr;
std::size_t builtin_document_image_length = 0;
const unsigned char* builtin_menu_screen = nullptr;
std::size_t builtin_menu_screen_length = 0;
const unsigned char* builtin_closing_screen = nullptr;
std::size_t builtin_closing_screen_length = 0;
const unsigned char* builtin_code_page = nullptr;
std::size_t builtin_code_page_length = 0;

const char* kIdentityProgram = "";
const char* kIdentityTitle = "";
const char* kIdentityVersion = "";
const char* kIdentityFarewell = "";
const char* kIdentityExportName = "";
const char* kIdentityExportDone = "";
const char* kIdentityExportFatal = "";

namespace {

constexpr char kMagic[8] = {'Z', 'O', 'Q', 'D', 'O', 'X', 'P', '1'};
constexpr size_t kHeaderSize = 16;
constexpr size_t kEntrySize = 24;
constexpr size_t kNameSize = 16;

const uint8_t* taken = nullptr;
uint32_t taken_count = 0;

// Assembled byte by byte, so neither the host's byte order nor the address's alignment matters:
// 10h 27h 00h 00h gives 10000.
uint32_t read_u32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The blob of entry i of payload bytes with count entries.
int blob_at(const uint8_t* bytes, uint32_t count, const char* name, const uint8_t** data, size_t* size) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + kHeaderSize + kEntrySize * i;
        // The first entry of a name wins. Offsets are followed unchecked here, so entries_fit must
        // have passed the directory first. When nothing matches, *data and *size keep what the
        // caller put there.
        if (std::strncmp(reinterpret_cast<const char*>(entry), name, kNameSize) != 0) continue;
        *data = bytes + read_u32(entry + kNameSize);
        *size = read_u32(entry + kNameSize + 4);
        return 1;
    }
    return 0;
}

// Every entry's name ends inside its field and its blob lies between the
// directory and the checksum.
int entries_fit(const uint8_t* bytes, uint32_t count, size_t size, std::string& why) {
    const size_t data_start = kHeaderSize + kEntrySize * count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + kHeaderSize + kEntrySize * i;
        // Held in 64 bits so that the sum below cannot wrap: an offset of 4294967295 and a length
        // of 1 would add up to 0 in 32 bits and pass.
        const uint64_t offset = read_u32(entry + kNameSize);
        const uint64_t length = read_u32(entry + kNameSize + 4);
        if (entry[0] == 0 || std::memchr(entry, 0, kNameSize) == nullptr || offset < data_start ||
            offset + length > size - 4) {
            why = "its list of contents is damaged";
            return 0;
        }
    }
    return 1;
}

struct IdentityText {
    const char* name;
    const char** value;
};

// The identity's NAME NUL VALUE NUL pairs, each text the system needs found.
int take_identity(const uint8_t* data, size_t size, std::string& why) {
    const IdentityText texts[] = {
        {"program", &kIdentityProgram},          {"title", &kIdentityTitle},
        {"version", &kIdentityVersion},          {"farewell", &kIdentityFarewell},
        {"export_name", &kIdentityExportName},   {"export_done", &kIdentityExportDone},
        {"export_fatal", &kIdentityExportFatal},
    };
    const char* found[sizeof texts / sizeof texts[0]] = {};
    // The final NUL is what stops every strlen below inside the blob.
    if (size == 0 || data[size - 1] != 0) {
        why = "its identity is damaged";
        return 0;
    }
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    while (at < end) {
        const char* value = at + std::strlen(at) + 1;
        // A last name with no value puts value exactly at end, where nothing may be read.
        if (value >= end) {
            why = "its identity is damaged";
            return 0;
        }
        // Unknown names are passed over, and of a repeated name the last value counts.
        for (size_t k = 0; k < sizeof texts / sizeof texts[0]; ++k)
            if (std::strcmp(at, texts[k].name) == 0) found[k] = value;
        at = value + std::strlen(value) + 1;
    }
    for (size_t k = 0; k < sizeof texts / sizeof texts[0]; ++k) {
        if (found[k] == nullptr) {
            why = std::string("its identity has no ") + texts[k].name;
            return 0;
        }
    }
    // Stored only after every text was found, so a refused identity leaves the earlier texts in
    // place.
    for (size_t k = 0; k < sizeof texts / sizeof texts[0]; ++k) *texts[k].value = found[k];
    return 1;
}

}  // namespace

namespace {

// The CRC's tables for eight bytes at a time ("slicing by 8"), made by the
// compiler: the check reads the whole payload before the reader starts, and
// a byte at a time it took a tenth of the start-up.
struct CrcTables {
    uint32_t t[8][256];
};

constexpr CrcTables make_crc_tables() {
    CrcTables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Eight steps, one for each bit, lowest first. For n = 128 seven shifts bring the bit down
        // to 1, and the eighth step leaves 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables.t[0][n] = c;
    }
    // t[k][n] is the effect of byte n followed by k zero bytes. Each step looks up t[0] at an
    // arbitrary index, so that table must be complete before this loop starts.
    for (uint32_t n = 0; n < 256; ++n)
        for (int k = 1; k < 8; ++k)
            tables.t[k][n] = tables.t[0][tables.t[k - 1][n] & 0xFF] ^ (tables.t[k - 1][n] >> 8);
    return tables;
}

constexpr CrcTables kCrc = make_crc_tables();

}  // namespace

uint32_t payload_crc(uint32_t crc, const uint8_t* bytes, size_t size) {
    // Undoing the inversion of the previous result lets a CRC continue across pieces: passing in
    // the CRC of one piece gives the CRC of both joined.
    crc = ~crc;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        // The running CRC is mixed into the first four bytes only. Each byte then uses the table
        // for the number of bytes after it in the group: t[7] for the first, t[0] for the last.
        const uint32_t low =
            crc ^ (static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                   static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
        crc = kCrc.t[7][low & 0xFF] ^ kCrc.t[6][(low >> 8) & 0xFF] ^ kCrc.t[5][(low >> 16) & 0xFF] ^
              kCrc.t[4][low >> 24] ^ kCrc.t[3][bytes[i + 4]] ^ kCrc.t[2][bytes[i + 5]] ^
              kCrc.t[1][bytes[i + 6]] ^ kCrc.t[0][bytes[i + 7]];
    }
    for (; i < size; ++i) crc = kCrc.t[0][(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

size_t payload_declared_size(const uint8_t* header, size_t available) {
    if (available < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0) return 0;
    return read_u32(header + 8);
}

namespace {

int take(const uint8_t* bytes, size_t size, bool check_sum, std::string& why) {
    const size_t declared = payload_declared_size(bytes, size);
    if (declared == 0) {
        why = "it is not a payload of this reader";
        return 0;
    }
    // Bytes beyond the declared size are allowed. The lower bound of 20 keeps the subtractions
    // below from wrapping.
    if (declared > size || declared < kHeaderSize + 4) {
        why = "it is cut short";
        return 0;
    }
    const uint32_t count = read_u32(bytes + 12);
    // Dividing the room avoids a product that a huge count could overflow. A declared size of 116
    // leaves 96 bytes, so at most 4 entries.
    if (count > (declared - kHeaderSize - 4) / kEntrySize) {
        why = "its list of contents is damaged";
        return 0;
    }
    if (check_sum && payload_crc(0, bytes, declared - 4) != read_u32(bytes + declared - 4)) {
        why = "its checksum does not match";
        return 0;
    }
    // Must come before blob_at, which follows the offsets as they stand.
    if (entries_fit(bytes, count, declared, why) == 0) return 0;
    const uint8_t* data[4] = {};
    size_t length[4] = {};
    const char* names[4] = {"image", "menu", "closing", "identity"};
    for (int k = 0; k < 4; ++k) {
        if (blob_at(bytes, count, names[k], &data[k], &length[k]) == 0) {
            why = std::string("it holds no ") + names[k];
            return 0;
        }
    }
    // This is the last check that can fail, and it sets the identity texts itself; the assignments
    // after it complete the set.
    if (take_identity(data[3], length[3], why) == 0) return 0;
    builtin_document_image = data[0];
    builtin_document_image_length = length[0];
    builtin_menu_screen = data[1];
    builtin_menu_screen_length = length[1];
    builtin_closing_screen = data[2];
    builtin_closing_screen_length = length[2];
    // A payload made before readers had code pages is in code page 437.
    static const unsigned char kCodePage437[] = {'4', '3', '7'};
    const uint8_t* code_page = kCodePage437;
    size_t code_page_length = sizeof kCodePage437;
    // The result is not needed: without such a blob the defaults above stay. They are static
    // because the globals keep pointing at them after the return, and the text has no ending NUL,
    // so its length must go with it.
    blob_at(bytes, count, "codepage", &code_page, &code_page_length);
    builtin_code_page = code_page;
    builtin_code_page_length = code_page_length;
    taken = bytes;
    taken_count = count;
    return 1;
}

}  // namespace

int payload_take(const uint8_t* bytes, size_t size, std::string& why) { return take(bytes, size, true, why); }

int payload_take_checked(const uint8_t* bytes, size_t size, std::string& why) {
    return take(bytes, size, false, why);
}

int payload_blob(const char* name, const uint8_t** data, size_t* size) {
    return taken != nullptr && blob_at(taken, taken_count, name, data, size);
}

std::string payload_refusal(const char* program, const std::string& why) {
    return std::string(program) + ": the manual this reader should carry cannot be read: " + why +
           "; make the reader again with zoqdox-make\n";
}

void payload_module_reset() {
    // Only lookups by name end here; the built-in pointers and identity texts still point into the
    // payload's bytes.
    taken = nullptr;
    taken_count = 0;
}
