#include "tools/stamp/payload_writer.h"

#include <cstdint>

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kEntrySize = 24;
constexpr size_t kNameSize = 16;
constexpr size_t kBlobAlignment = 16;

void put_u32(std::string& out, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) out[at + static_cast<size_t>(k)] = static_cast<char>(value >> (8 * k) & 0xFF);
}

uint32_t crc32(const std::string& bytes) {
    uint32_t table[256];
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace

int payload_write(const std::vector<PayloadBlob>& blobs, std::string& payload, std::string& why) {
    for (size_t i = 0; i < blobs.size(); ++i) {
        if (blobs[i].name.empty() || blobs[i].name.size() >= kNameSize) {
            why = "the blob name \"" + blobs[i].name + "\" is not 1 to 15 bytes";
            return 0;
        }
        for (size_t j = 0; j < i; ++j) {
            if (blobs[j].name == blobs[i].name) {
                why = "the blob \"" + blobs[i].name + "\" is given twice";
                return 0;
            }
        }
    }
    std::string out(kHeaderSize + kEntrySize * blobs.size(), '\0');
    out.replace(0, 8, "ZOQDOXP1");
    put_u32(out, 12, static_cast<uint32_t>(blobs.size()));
    for (size_t i = 0; i < blobs.size(); ++i) {
        out.resize((out.size() + kBlobAlignment - 1) / kBlobAlignment * kBlobAlignment, '\0');
        const size_t entry = kHeaderSize + kEntrySize * i;
        out.replace(entry, blobs[i].name.size(), blobs[i].name);
        put_u32(out, entry + kNameSize, static_cast<uint32_t>(out.size()));
        put_u32(out, entry + kNameSize + 4, static_cast<uint32_t>(blobs[i].bytes.size()));
        out += blobs[i].bytes;
    }
    if (out.size() + 4 > UINT32_MAX) {
        why = "the payload would be larger than 4 GiB";
        return 0;
    }
    put_u32(out, 8, static_cast<uint32_t>(out.size() + 4));
    const uint32_t crc = crc32(out);
    out.resize(out.size() + 4);
    put_u32(out, out.size() - 4, crc);
    payload = std::move(out);
    return 1;
}

std::string payload_cut_zero_fill(std::string bytes) {
    size_t kept = bytes.size();
    while (kept > 0 && bytes[kept - 1] == 0) --kept;
    if (kept < bytes.size()) ++kept;
    bytes.resize(kept);
    return bytes;
}
