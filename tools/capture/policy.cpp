/*
 * Fills a page's policy mark with a Content-Security-Policy that names each plain inline script
 * and style by its hash. The path is policy_page, policy_for, hashes_of, then policy_sha256_base64
 * over the SHA-256 written out here. Hashes cover the exact bytes between the tags, so all other
 * changes to those elements must come before this step; the tool puts the capture in first for
 * that reason. No state is shared between calls.
 */
#include "tools/capture/policy.h"

#include <array>
#include <cstdint>
#include <vector>

// img-src needs data: for the capture, which is shown from a data: URL. Each directive but the
// last ends in ';', which with_sources relies on to find where a source list stops.
const char* const kPolicyStrict =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:";

namespace {

constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31: a shift by 32 is undefined.
uint32_t rotated(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

std::array<uint8_t, 32> sha256(const std::string& bytes) {
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<uint8_t> m(bytes.begin(), bytes.end());
    const uint64_t bits = uint64_t{bytes.size()} * 8;
    // Padding fills whole 64-byte blocks: 3 bytes take the 0x80, 52 zeros and the 8-byte length,
    // 64 in all; 56 bytes no longer leave room for the length and spill into a second block.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    for (size_t block = 0; block < m.size(); block += 64) {
        std::array<uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i) {
            const uint8_t* p = &m[block + 4 * static_cast<size_t>(i)];
            // Words are read big-endian whatever the machine's own order; the sums below rely on
            // uint32_t wrapping.
            w[i] = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
        }
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotated(w[i - 15], 7) ^ rotated(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotated(w[i - 2], 17) ^ rotated(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<uint32_t, 8> v = h;
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = rotated(v[4], 6) ^ rotated(v[4], 11) ^ rotated(v[4], 25);
            const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const uint32_t t1 = v[7] + s1 + choice + kRound[i] + w[i];
            const uint32_t s0 = rotated(v[0], 2) ^ rotated(v[0], 13) ^ rotated(v[0], 22);
            const uint32_t major = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            // The right side is built whole from the old v before it is assigned, so no slot is
            // read after its change.
            v = {t1 + s0 + major, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i) h[i] += v[i];
    }
    std::array<uint8_t, 32> digest{};
    // High byte first: i = 5 takes h[1] >> 16.
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

// Each inline element's text: between <name> and </name>.
std::string hashes_of(const std::string& page, const std::string& name) {
    std::string sources;
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    // Only the exact tag matches, so one with attributes gets no hash. The search resumes after
    // the closing tag, and an unclosed element ends it.
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const size_t start = at + open.size();
        const size_t end = page.find(close, start);
        if (end == std::string::npos) break;
        sources += " 'sha256-" + policy_sha256_base64(page.substr(start, end - start)) + "'";
        at = end + close.size();
    }
    return sources;
}

std::string with_sources(std::string policy, const std::string& directive, const std::string& sources) {
    const size_t at = policy.find(directive);
    const size_t end = policy.find(';', at);
    // Each source starts with a space, so the list joins the directive's own sources directly; an
    // empty list leaves the policy as it was.
    policy.insert(end == std::string::npos ? policy.size() : end, sources);
    return policy;
}

}  // namespace

std::string policy_sha256_base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::array<uint8_t, 32> d = sha256(bytes);
    std::string out;
    // 32 bytes make ten full groups and one of two bytes: 44 characters, the last a single '='.
    for (size_t i = 0; i < d.size(); i += 3) {
        const uint32_t n = uint32_t{d[i]} << 16 | (i + 1 < d.size() ? uint32_t{d[i + 1]} << 8 : 0) |
                           (i + 2 < d.size() ? d[i + 2] : 0);
        out += kDigits[n >> 18];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < d.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < d.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

std::string policy_for(const std::string& page) {
    std::string policy = with_sources(kPolicyStrict, "script-src", hashes_of(page, "script"));
    return with_sources(policy, "style-src", hashes_of(page, "style"));
}

// The mark must stand outside the inline elements, or replacing it would change text already
// hashed. A missing or repeated mark leaves out untouched.
int policy_page(const std::string& page, std::string& out, std::string& why) {
    static const std::string kMark = "@ZOQDOX_POLICY@";
    const size_t at = page.find(kMark);
    if (at == std::string::npos || page.find(kMark, at + 1) != std::string::npos) {
        why = "the page must have one " + kMark;
        return 0;
    }
    // The policy's own text is no inline element, so it is hashed as the page
    // is without it.
    out = page;
    out.replace(at, kMark.size(), policy_for(page));
    return 1;
}
