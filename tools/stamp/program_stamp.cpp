#include "tools/stamp/program_stamp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tools/stamp/version_resource.h"

namespace {

constexpr const char* kSection = ".zoqdox";
constexpr const char* kWasmSection = "zoqdox";

uint64_t get(const std::string& bytes, size_t at, int size) {
    uint64_t value = 0;
    for (int k = size - 1; k >= 0; --k)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
    return value;
}

void put(std::string& bytes, size_t at, int size, uint64_t value) {
    for (int k = 0; k < size; ++k)
        bytes[at + static_cast<size_t>(k)] = static_cast<char>(value >> (8 * k) & 0xFF);
}

void pad(std::string& bytes, size_t alignment) {
    bytes.resize((bytes.size() + alignment - 1) / alignment * alignment, '\0');
}

uint64_t align(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// ---- ELF64, little-endian --------------------------------------------------
// The section headers and the section names are written anew after the
// program's bytes (the old ones, at the file's end, are dropped), then the
// payload, last: a file cut short cuts the payload, which the reader sees.
int stamp_elf(const std::string& program, const std::string& payload, std::string& out, std::string& why) {
    why = "the program is not a 64-bit little-endian ELF file";
    if (program.size() < 64 || program[4] != 2 || program[5] != 1) return 0;
    const uint64_t shoff = get(program, 0x28, 8);
    const uint64_t shentsize = get(program, 0x3A, 2);
    const uint64_t shnum = get(program, 0x3C, 2);
    const uint64_t shstrndx = get(program, 0x3E, 2);
    if (shentsize != 64 || shnum == 0 || shstrndx >= shnum || shoff + shnum * 64 > program.size()) return 0;
    const size_t names_header = shoff + shstrndx * 64;
    const uint64_t names_offset = get(program, names_header + 0x18, 8);
    const uint64_t names_size = get(program, names_header + 0x20, 8);
    if (names_offset + names_size > program.size()) return 0;
    std::string names = program.substr(names_offset, names_size);
    for (uint64_t i = 0; i < shnum; ++i) {
        const uint64_t name = get(program, shoff + i * 64, 4);
        if (name < names.size() && std::strcmp(names.c_str() + name, kSection) == 0) {
            why = "the program carries a payload already: stamp the prebuilt reader";
            return 0;
        }
    }
    std::string headers = program.substr(shoff, shnum * 64);
    out = program.substr(0, shoff + shnum * 64 == program.size() ? shoff : program.size());
    pad(out, 8);
    put(headers, shstrndx * 64 + 0x18, 8, out.size());
    const uint64_t new_name = names.size();
    names += kSection;
    names += '\0';
    put(headers, shstrndx * 64 + 0x20, 8, names.size());
    out += names;
    pad(out, 8);
    const uint64_t new_shoff = out.size();
    std::string section(64, '\0');
    put(section, 0x00, 4, new_name);
    put(section, 0x04, 4, 1);  // SHT_PROGBITS, no flags: not loaded
    const uint64_t payload_offset = align(new_shoff + headers.size() + 64, 16);
    put(section, 0x18, 8, payload_offset);
    put(section, 0x20, 8, payload.size());
    put(section, 0x30, 8, 16);
    out += headers;
    out += section;
    put(out, 0x28, 8, new_shoff);
    put(out, 0x3C, 2, shnum + 1);
    pad(out, 16);
    out += payload;
    return 1;
}

// ---- PE32+ -----------------------------------------------------------------
// One more section header after the last one (the headers' padding has
// room), its data appended at the file's end and mapped after the last
// section; the image's size and the header checksum follow.
uint32_t pe_checksum(const std::string& file, size_t checksum_at) {
    uint64_t sum = 0;
    for (size_t i = 0; i < file.size(); i += 2) {
        if (i == checksum_at || i == checksum_at + 2) continue;
        uint64_t word = static_cast<unsigned char>(file[i]);
        if (i + 1 < file.size()) word |= static_cast<uint64_t>(static_cast<unsigned char>(file[i + 1])) << 8;
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + file.size());
}

int stamp_pe(const std::string& program, const std::string& payload, std::string& out, std::string& why) {
    why = "the program is not a 64-bit Windows program";
    if (program.size() < 0x40) return 0;
    const size_t pe = get(program, 0x3C, 4);
    if (pe + 24 > program.size() || program.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return 0;
    const size_t coff = pe + 4;
    const uint64_t sections = get(program, coff + 2, 2);
    const size_t optional = coff + 20;
    const uint64_t optional_size = get(program, coff + 16, 2);
    if (optional + optional_size > program.size() || get(program, optional, 2) != 0x20B ||
        optional_size < 112 + 40)
        return 0;
    const uint64_t section_alignment = get(program, optional + 32, 4);
    const uint64_t file_alignment = get(program, optional + 36, 4);
    const uint64_t headers_size = get(program, optional + 60, 4);
    if (get(program, optional + 144 + 4, 4) != 0) {
        why = "the program is signed: stamp it first, then sign it";
        return 0;
    }
    const size_t table = optional + optional_size;
    uint64_t end_of_image = 0;
    uint64_t first_data = headers_size;
    for (uint64_t i = 0; i < sections; ++i) {
        const size_t header = table + 40 * i;
        if (program.compare(header, 8, std::string(kSection) + '\0') == 0) {
            why = "the program carries a payload already: stamp the prebuilt reader";
            return 0;
        }
        const uint64_t virtual_size = get(program, header + 8, 4);
        const uint64_t address = get(program, header + 12, 4);
        const uint64_t raw_size = get(program, header + 16, 4);
        const uint64_t raw = get(program, header + 20, 4);
        end_of_image = std::max(end_of_image, address + std::max(virtual_size, raw_size));
        if (raw_size != 0) first_data = std::min(first_data, raw);
    }
    const size_t header = table + 40 * sections;
    if (header + 40 > first_data || program.find_first_not_of('\0', header) < header + 40) {
        why = "the program's headers have no room for one more section";
        return 0;
    }
    out = program;
    if (!version_resource_fill(out, payload, why)) return 0;
    pad(out, file_alignment);
    const uint64_t address = align(end_of_image, section_alignment);
    const uint64_t raw_size = align(payload.size(), file_alignment);
    std::string entry(40, '\0');
    entry.replace(0, std::strlen(kSection), kSection);
    put(entry, 8, 4, payload.size());
    put(entry, 12, 4, address);
    put(entry, 16, 4, raw_size);
    put(entry, 20, 4, out.size());
    put(entry, 36, 4, 0x40000040);  // initialised data, read-only
    out.replace(header, 40, entry);
    put(out, coff + 2, 2, sections + 1);
    put(out, optional + 8, 4, get(out, optional + 8, 4) + raw_size);
    put(out, optional + 56, 4, align(address + payload.size(), section_alignment));
    out += payload;
    pad(out, file_alignment);
    put(out, optional + 64, 4, 0);
    put(out, optional + 64, 4, pe_checksum(out, optional + 64));
    return 1;
}

// ---- WebAssembly ---------------------------------------------------------------
void leb(std::string& out, uint64_t value) {
    do {
        const auto byte = static_cast<char>(value & 0x7F);
        value >>= 7;
        out += value != 0 ? static_cast<char>(byte | 0x80) : byte;
    } while (value != 0);
}

// The custom sections' names, for a module that carries one already.
int wasm_has_payload(const std::string& module) {
    size_t at = 8;
    while (at < module.size()) {
        const auto id = static_cast<unsigned char>(module[at++]);
        uint64_t size = 0;
        for (int shift = 0; at < module.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(module[at++]);
            size |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
        }
        if (id == 0 && size > 0 && at < module.size()) {
            const size_t length = static_cast<unsigned char>(module[at]);
            if (module.compare(at + 1, length, kWasmSection) == 0 && length == std::strlen(kWasmSection))
                return 1;
        }
        at += size;
    }
    return 0;
}

int stamp_wasm(const std::string& program, const std::string& payload, std::string& out, std::string& why) {
    if (wasm_has_payload(program)) {
        why = "the program carries a payload already: stamp the prebuilt reader";
        return 0;
    }
    std::string body;
    leb(body, std::strlen(kWasmSection));
    body += kWasmSection;
    body += payload;
    out = program;
    out += '\0';
    leb(out, body.size());
    out += body;
    return 1;
}

}  // namespace

ProgramKind stamp_kind(const std::string& program) {
    if (program.compare(0, 4,
                        "\x7f"
                        "ELF") == 0)
        return ProgramKind::kElf;
    if (program.compare(0, 2, "MZ") == 0) return ProgramKind::kPe;
    if (program.compare(0, 4, std::string("\0asm", 4)) == 0) return ProgramKind::kWasm;
    return ProgramKind::kUnknown;
}

int stamp_program(const std::string& program, const std::string& payload, std::string& out,
                  std::string& why) {
    switch (stamp_kind(program)) {
        case ProgramKind::kElf: return stamp_elf(program, payload, out, why);
        case ProgramKind::kPe: return stamp_pe(program, payload, out, why);
        case ProgramKind::kWasm: return stamp_wasm(program, payload, out, why);
        case ProgramKind::kUnknown: break;
    }
    why = "the program is none of a Linux, Windows or web reader";
    return 0;
}
