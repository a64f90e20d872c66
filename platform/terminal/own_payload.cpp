// The section is found from the file's section headers and checked through
// a small buffer before it is mapped: the checksum reads every byte, and
// reading them through the mapping would keep every page of the manual in
// memory from the start, where data compiled in is paged in as it is read.
#include "platform/terminal/own_payload.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/payload.h"

namespace {

constexpr const char* kSectionName = ".zoqdox";

int read_at(int fd, void* into, size_t size, off_t offset) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = pread(fd, at, size, offset);
        if (got <= 0) return 0;
        at += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return 1;
}

// The offset and size of the payload's section, or 0 with why.
int find_section(int fd, off_t file_size, off_t* offset, size_t* size, std::string& why) {
    Elf64_Ehdr header;
    why = "the program holds no payload";
    if (read_at(fd, &header, sizeof header, 0) == 0 || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return 0;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (read_at(fd, sections.data(), sizeof(Elf64_Shdr) * sections.size(),
                static_cast<off_t>(header.e_shoff)) == 0)
        return 0;
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    std::vector<char> name_bytes(names.sh_size + 1, '\0');
    if (names.sh_size > 1 << 20 ||
        read_at(fd, name_bytes.data(), names.sh_size, static_cast<off_t>(names.sh_offset)) == 0)
        return 0;
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.sh_size || std::strcmp(&name_bytes[section.sh_name], kSectionName) != 0)
            continue;
        if (section.sh_offset + section.sh_size > static_cast<uint64_t>(file_size)) {
            why = "it is cut short";
            return 0;
        }
        *offset = static_cast<off_t>(section.sh_offset);
        *size = section.sh_size;
        return 1;
    }
    return 0;
}

// The checksum over the section, read a piece at a time into a small buffer
// on the stack: a larger one on the heap stays in the reader's own memory
// for the whole run.
int checksum_matches(int fd, off_t offset, size_t size) {
    if (size < 4) return 0;
    std::array<uint8_t, 8192> piece;
    uint32_t crc = 0;
    size_t done = 0;
    while (done < size - 4) {
        const size_t n = std::min(piece.size(), size - 4 - done);
        if (read_at(fd, piece.data(), n, offset + static_cast<off_t>(done)) == 0) return 0;
        crc = payload_crc(crc, piece.data(), n);
        done += n;
    }
    uint8_t stored[4];
    if (read_at(fd, stored, 4, offset + static_cast<off_t>(size - 4)) == 0) return 0;
    return crc == (static_cast<uint32_t>(stored[0]) | static_cast<uint32_t>(stored[1]) << 8 |
                   static_cast<uint32_t>(stored[2]) << 16 | static_cast<uint32_t>(stored[3]) << 24);
}

int map_and_take(int fd, off_t file_size, std::string& why) {
    off_t offset = 0;
    size_t size = 0;
    if (find_section(fd, file_size, &offset, &size, why) == 0) return 0;
    uint8_t header[16];
    const size_t declared =
        read_at(fd, header, sizeof header, offset) ? payload_declared_size(header, size) : 0;
    if (declared == 0) {
        why = "it is not a payload of this reader";
        return 0;
    }
    if (declared > size) {
        why = "it is cut short";
        return 0;
    }
    if (checksum_matches(fd, offset, declared) == 0) {
        why = "its checksum does not match";
        return 0;
    }
    const off_t page = sysconf(_SC_PAGESIZE);
    const off_t start = offset / page * page;
    const size_t length = static_cast<size_t>(offset - start) + declared;
    void* mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, start);
    if (mapped == MAP_FAILED) {
        why = std::string("it cannot be mapped: ") + std::strerror(errno);
        return 0;
    }
    // The mapping stays for the whole run: the blobs are read in place.
    return payload_take_checked(static_cast<const uint8_t*>(mapped) + (offset - start), declared, why);
}

}  // namespace

int own_payload_take(const char* argv0) {
    // A benchmark's reader with its payload compiled in has taken it already.
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (payload_blob("image", &data, &size)) return 1;
    std::string why = "the program's own file cannot be read";
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    struct stat status;
    const int taken = fd >= 0 && fstat(fd, &status) == 0 && map_and_take(fd, status.st_size, why);
    if (fd >= 0) close(fd);
    if (taken != 0) return 1;
    const char* slash = argv0 != nullptr ? std::strrchr(argv0, '/') : nullptr;
    const char* program =
        slash != nullptr ? slash + 1 : (argv0 != nullptr && argv0[0] != '\0' ? argv0 : "zoqdox");
    std::fputs(payload_refusal(program, why).c_str(), stderr);
    return 0;
}
