/*
 * Builds archive, compression and digest bytes wholly in memory, with no shared state. The
 * functions don't call one another, so a caller chains them by passing one result on as the next
 * one's input. Archive times come only from mtime and owners are fixed, so equal members and an
 * equal mtime give equal tar and ar bytes.
 */
#include "tools/make/package_files.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

// value in octal, NUL-ended, in a field of width bytes.
void octal(char* field, size_t width, uint64_t value) {
    // The digits are laid from the right and the rest filled with zeros: 0644 in a field of 8
    // becomes "0000644" and the NUL.
    field[width - 1] = '\0';
    for (size_t i = width - 1; i-- > 0; value >>= 3) field[i] = static_cast<char>('0' + (value & 7));
}

// Counts from the start of out, so out must begin on a block boundary. With blocks of 512, a
// length of 700 gains 324 zeros and 1024 gains none.
void pad(std::string& out, size_t block) {
    if (out.size() % block != 0) out.append(block - out.size() % block, '\0');
}

}  // namespace

std::string package_tar(const std::vector<TarMember>& members, int64_t mtime) {
    std::string out;
    for (const TarMember& member : members) {
        char header[512] = {};
        const bool folder = !member.path.empty() && member.path.back() == '/';
        std::string name = member.path;
        std::string prefix;
        // A longer path is split at a slash between the prefix and name fields. The search starts
        // before the last character, so a folder's closing slash is never the split. The splitting
        // slash is stored in neither part, since a ustar reader puts it back.
        if (name.size() > 100) {
            const size_t slash = name.rfind('/', name.size() - 2);
            prefix = name.substr(0, slash);
            name = name.substr(slash + 1);
        }
        name.copy(header, 100);
        octal(header + 100, 8, member.mode);
        octal(header + 108, 8, 0);
        octal(header + 116, 8, 0);
        octal(header + 124, 12, folder ? 0 : member.bytes.size());
        octal(header + 136, 12, static_cast<uint64_t>(mtime));
        // The checksum is taken with its own field counted as eight spaces, so this must come
        // before the sum, and every other field must be filled by then.
        std::memset(header + 148, ' ', 8);
        header[156] = folder ? '5' : '0';
        // The explicit length keeps the NUL inside the magic, and the split literal keeps "\0"
        // from joining the version's "00" into one octal escape.
        const std::string magic(
            "ustar\0"
            "00",
            8);
        magic.copy(header + 257, magic.size());
        std::string("root").copy(header + 265, 4);
        std::string("root").copy(header + 297, 4);
        prefix.copy(header + 345, 155);
        unsigned sum = 0;
        for (const char c : header) sum += static_cast<unsigned char>(c);
        // Six digits and a NUL leave the field's eighth byte a space. The largest sum, 512 * 255,
        // still fits six octal digits.
        std::snprintf(header + 148, 8, "%06o", sum);
        out.append(header, sizeof header);
        if (!folder) {
            out += member.bytes;
            pad(out, 512);
        }
    }
    // Two blocks of zeros mark the end of a tar archive.
    out.append(1024, '\0');
    return out;
}

std::string package_ar(const std::vector<std::pair<std::string, std::string>>& members, int64_t mtime) {
    std::string out = "!<arch>\n";
    for (const auto& [name, bytes] : members) {
        // The field widths add up to 60 bytes; the 61st is for snprintf's NUL, which is not
        // written to the archive.
        char header[61];
        std::snprintf(header, sizeof header, "%-16s%-12lld%-6d%-6d%-8o%-10zu`\n", name.c_str(),
                      static_cast<long long>(mtime), 0, 0, 0100644u, bytes.size());
        out.append(header, 60);
        out += bytes;
        // Each header starts at an even offset. The padding byte is not counted in the member's
        // size field.
        pad(out, 2);
    }
    return out;
}

int package_gzip(const std::string& bytes, std::string& out) {
    z_stream stream{};
    // 16 over the window's bits: a gzip header, with no name and no time.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    // Room for the worst case lets a single deflate call with Z_FINISH end the stream; out is cut
    // to the true length afterwards.
    out.resize(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

std::string package_md5(const std::string& bytes) {
    static const uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int shift[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
    std::string message = bytes;
    // Padding leaves eight bytes of the last block for the length in bits, low byte first. Three
    // bytes of input gain 0x80, 52 zeros and the length, making 64; sixty bytes run over into a
    // second block.
    message += static_cast<char>(0x80);
    while (message.size() % 64 != 56) message += '\0';
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) message += static_cast<char>(bits >> (8 * i));
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t block = 0; block < message.size(); block += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) {
            const auto* at = reinterpret_cast<const unsigned char*>(message.data() + block + 4 * i);
            // Words are read low byte first whatever the machine's order. The cast keeps the top
            // byte from being shifted into an int's sign bit.
            w[i] = at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f = 0;
            int g = 0;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const uint32_t sum = a + f + k[i] + w[g];
            // Each round of 16 steps cycles through its own four shifts: step 17 takes shift[5],
            // which is 9.
            const int s = shift[(i / 16) * 4 + i % 4];
            a = d;
            d = c;
            c = b;
            b += sum << s | sum >> (32 - s);
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    std::string hex;
    char digits[3];
    for (const uint32_t word : h) {
        for (int i = 0; i < 4; ++i) {
            // Low byte first again: a word of 0x67452301 prints as "01234567".
            std::snprintf(digits, sizeof digits, "%02x", (word >> (8 * i)) & 0xFF);
            hex += digits;
        }
    }
    return hex;
}
