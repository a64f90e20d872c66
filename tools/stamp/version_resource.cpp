#include "tools/stamp/version_resource.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace {

uint32_t get(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int k = size - 1; k >= 0; --k)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
    return value;
}

void put(std::string& bytes, size_t at, int size, uint32_t value) {
    for (int k = 0; k < size; ++k)
        bytes[at + static_cast<size_t>(k)] = static_cast<char>(value >> (8 * k) & 0xFF);
}

void add(std::string& out, int size, uint32_t value) {
    out.append(static_cast<size_t>(size), '\0');
    put(out, out.size() - static_cast<size_t>(size), size, value);
}

void align4(std::string& out) {
    while (out.size() % 4 != 0) out += '\0';
}

// UTF-8 as UTF-16LE, with its terminating NUL.
std::string utf16(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + static_cast<size_t>(k) < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(extra) + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            add(out, 2, 0xD800 | code >> 10);
            add(out, 2, 0xDC00 | (code & 0x3FF));
        } else {
            add(out, 2, code);
        }
    }
    add(out, 2, 0);
    return out;
}

// One node of the version tree: its length, its value's length (in words
// for text), its type (1 text), its key, then the value and the children,
// each on a 32-bit boundary.
std::string node(const std::string& key, const std::string& value, uint32_t value_length, int text,
                 const std::string& children) {
    std::string out;
    add(out, 2, 0);
    add(out, 2, value_length);
    add(out, 2, static_cast<uint32_t>(text));
    out += utf16(key);
    align4(out);
    out += value;
    align4(out);
    out += children;
    put(out, 0, 2, static_cast<uint32_t>(out.size()));
    return out;
}

std::string text_node(const std::string& key, const std::string& value) {
    const std::string wide = utf16(value);
    std::string out = node(key, wide, static_cast<uint32_t>(wide.size() / 2), 1, "");
    align4(out);
    return out;
}

// The version's first four numbers ("2.1~rc1" is 2.1.0.0) as two words.
void version_numbers(const std::string& version, uint32_t& high, uint32_t& low) {
    uint32_t part[4] = {};
    size_t at = 0;
    for (uint32_t& number : part) {
        if (at >= version.size()) break;
        while (at < version.size() && version[at] >= '0' && version[at] <= '9')
            number = number * 10 + static_cast<uint32_t>(version[at++] - '0');
        number &= 0xFFFF;
        at = version.find('.', at);
        if (at == std::string::npos) break;
        ++at;
    }
    high = part[0] << 16 | part[1];
    low = part[2] << 16 | part[3];
}

std::string version_info(const std::map<std::string, std::string>& identity) {
    const std::string program = identity.at("program");
    const std::string title = identity.at("title");
    const std::string version = identity.at("version");
    uint32_t high = 0, low = 0;
    version_numbers(version, high, low);
    std::string fixed;
    for (const uint32_t word :
         {0xFEEF04BDu, 0x00010000u, high, low, high, low, 0x3Fu, 0u, 0x40004u, 1u, 0u, 0u, 0u})
        add(fixed, 4, word);
    const std::string strings = text_node("FileDescription", title) + text_node("FileVersion", version) +
                                text_node("InternalName", program) +
                                text_node("OriginalFilename", program + ".exe") +
                                text_node("ProductName", title) + text_node("ProductVersion", version);
    std::string translation;
    add(translation, 2, 0x0409);
    add(translation, 2, 1200);
    const std::string children = node("StringFileInfo", "", 0, 1, node("040904B0", "", 0, 1, strings)) +
                                 node("VarFileInfo", "", 0, 1, node("Translation", translation, 4, 0, ""));
    return node("VS_VERSION_INFO", fixed, static_cast<uint32_t>(fixed.size()), 0, children);
}

// The identity blob's NAME NUL VALUE NUL pairs.
int identity_of(const std::string& payload, std::map<std::string, std::string>& identity) {
    if (payload.size() < 16) return 0;
    const uint32_t count = get(payload, 12, 4);
    for (uint32_t i = 0; i < count && 16 + 24 * (i + 1) <= payload.size(); ++i) {
        const size_t entry = 16 + 24 * i;
        // The name's field is 16 bytes, NUL-padded.
        if (payload.compare(entry, 16, std::string("identity", 8) + std::string(8, '\0')) != 0) continue;
        const uint32_t offset = get(payload, entry + 16, 4);
        const uint32_t size = get(payload, entry + 20, 4);
        if (static_cast<size_t>(offset) + size > payload.size()) return 0;
        const std::string blob = payload.substr(offset, size);
        for (size_t at = 0; at < blob.size();) {
            const size_t name_end = blob.find('\0', at);
            if (name_end == std::string::npos) return 0;
            const size_t value_end = blob.find('\0', name_end + 1);
            if (value_end == std::string::npos) return 0;
            identity[blob.substr(at, name_end - at)] = blob.substr(name_end + 1, value_end - name_end - 1);
            at = value_end + 1;
        }
        return identity.count("program") && identity.count("title") && identity.count("version");
    }
    return 0;
}

}  // namespace

int version_resource_fill(std::string& pe, const std::string& payload, std::string& why) {
    const size_t coff = get(pe, 0x3C, 4) + 4;
    const uint32_t sections = get(pe, coff + 2, 2);
    const size_t optional = coff + 20;
    const size_t table = optional + get(pe, coff + 16, 2);
    const uint32_t resources = get(pe, optional + 112 + 2 * 8, 4);
    if (resources == 0) return 1;
    // A virtual address as an offset in the file.
    const auto file_offset = [&](uint32_t address, size_t& at) {
        for (uint32_t i = 0; i < sections; ++i) {
            const size_t header = table + 40 * i;
            const uint32_t start = get(pe, header + 12, 4);
            if (address >= start && address < start + get(pe, header + 16, 4)) {
                at = get(pe, header + 20, 4) + (address - start);
                return at < pe.size();
            }
        }
        return false;
    };
    size_t root = 0;
    if (!file_offset(resources, root)) return 1;
    // Type 16 (version), then its first name, then its first language.
    size_t directory = root;
    uint32_t id = 16;
    for (int level = 0; level < 3; ++level) {
        const uint32_t named = get(pe, directory + 12, 2);
        const uint32_t numbered = get(pe, directory + 14, 2);
        size_t found = 0;
        for (uint32_t i = 0; i < named + numbered; ++i) {
            const size_t entry = directory + 16 + 8 * i;
            if (level > 0 || (i >= named && get(pe, entry, 4) == id)) {
                found = entry;
                break;
            }
        }
        if (found == 0) return 1;
        const uint32_t target = get(pe, found + 4, 4);
        if (level < 2 && (target & 0x80000000u) == 0) return 1;
        directory = root + (target & 0x7FFFFFFFu);
    }
    const uint32_t data_address = get(pe, directory, 4);
    const uint32_t reserved = get(pe, directory + 4, 4);
    size_t data = 0;
    if (!file_offset(data_address, data) || data + reserved > pe.size()) return 1;
    std::map<std::string, std::string> identity;
    if (!identity_of(payload, identity)) {
        why = "the payload holds no identity for the version resource";
        return 0;
    }
    const std::string info = version_info(identity);
    if (info.size() > reserved) {
        why = "the identity does not fit the program's version resource";
        return 0;
    }
    pe.replace(data, info.size(), info);
    pe.replace(data + info.size(), reserved - info.size(), std::string(reserved - info.size(), '\0'));
    put(pe, directory + 4, 4, static_cast<uint32_t>(info.size()));
    return 1;
}
