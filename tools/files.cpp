// Checks are made on the path first (stat, without opening it: opening a
// FIFO for reading waits for a writer) and again on the opened descriptor,
// so a file swapped in between is still refused.
#include "tools/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace {

std::string files_reason(int error) {
    std::string text = std::strerror(error);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// What a file of this mode is, when it is not a regular file.
std::string files_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISLNK(mode)) return "is a symbolic link, not a regular file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    return "is not a regular file";
}

// Reads to the end, or fails once more than max_bytes came (a file that grows).
int files_read_descriptor(int fd, size_t max_bytes, std::string& bytes, std::string& why) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return 1;
        if (got < 0) {
            if (errno == EINTR) continue;
            why = files_reason(errno);
            return 0;
        }
        bytes.append(buffer, static_cast<size_t>(got));
        if (bytes.size() > max_bytes) {
            why = "the file grew past the " + std::to_string(max_bytes) + " bytes this tool reads";
            return 0;
        }
    }
}

int files_write_all(int fd, const void* data, size_t size, std::string& why) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, at, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            why = files_reason(errno);
            return 0;
        }
        at += put;
        size -= static_cast<size_t>(put);
    }
    return 1;
}

std::string files_octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// 1 when path does not exist or is a regular file the user may write (the
// rename would replace even a file the user could not open for writing);
// else 0 with why. *mode gets the bits the result is to have: the file's
// own, or those of a new file.
int files_replaceable(const char* path, mode_t* mode, std::string& why) {
    struct stat seen {};
    if (::lstat(path, &seen) != 0) {
        if (errno != ENOENT) {
            why = files_reason(errno);
            return 0;
        }
        const mode_t mask = ::umask(0);
        ::umask(mask);
        *mode = 0666 & ~mask;
        return 1;
    }
    if (!S_ISREG(seen.st_mode)) {
        why = files_kind(seen.st_mode);
        return 0;
    }
    if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) {
        why = errno == EACCES || errno == EROFS ? "may not be written by you (mode " +
                                                      files_octal(seen.st_mode) + "), so it is not replaced"
                                                : files_reason(errno);
        return 0;
    }
    *mode = seen.st_mode & 0777;
    return 1;
}

struct Signature {
    const char* bytes;
    size_t size;
    const char* kind;
};

// Formats an author may hand a tool by mistake, by their first bytes.
constexpr Signature kSignatures[] = {
    {"\x89PNG\r\n\x1A\n", 8, "a PNG picture"},
    {"\xFF\xD8\xFF", 3, "a JPEG picture"},
    {"GIF87a", 6, "a GIF picture"},
    {"GIF89a", 6, "a GIF picture"},
    {"BM", 2, "a BMP picture"},
    {"%PDF-", 5, "a PDF document"},
    {"\x1F\x8B", 2, "a gzip-compressed file"},
};

}  // namespace

std::string files_foreign_kind(const std::string& bytes) {
    for (const Signature& s : kSignatures)
        if (bytes.compare(0, s.size, s.bytes, s.size) == 0) {
            // "BM" starts text too: a BMP also says its own size in the next four bytes.
            if (s.size == 2 && s.bytes[0] == 'B' &&
                (bytes.size() < 14 ||
                 (static_cast<uint8_t>(bytes[2]) | static_cast<uint8_t>(bytes[3]) << 8 |
                  static_cast<uint32_t>(static_cast<uint8_t>(bytes[4])) << 16 |
                  static_cast<uint32_t>(static_cast<uint8_t>(bytes[5])) << 24) != bytes.size()))
                continue;
            return s.kind;
        }
    return "";
}

int files_read(const char* path, size_t max_bytes, std::string& bytes, std::string& why) {
    bytes.clear();
    struct stat named {};
    if (::stat(path, &named) != 0) {
        why = files_reason(errno);
        return 0;
    }
    if (!S_ISREG(named.st_mode)) {
        why = files_kind(named.st_mode);
        return 0;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = files_reason(errno);
        return 0;
    }
    struct stat opened {};
    int ok = ::fstat(fd, &opened) == 0;
    if (!ok) why = files_reason(errno);
    if (ok && !S_ISREG(opened.st_mode)) {
        why = files_kind(opened.st_mode);
        ok = 0;
    }
    if (ok && static_cast<uintmax_t>(opened.st_size) > max_bytes) {
        why = "the file is " + std::to_string(opened.st_size) + " bytes, more than the " +
              std::to_string(max_bytes) + " this tool reads";
        ok = 0;
    }
    if (ok) ok = files_read_descriptor(fd, max_bytes, bytes, why);
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

int files_check_output(const char* input, const char* output, std::string& why) {
    mode_t mode = 0;
    if (!files_replaceable(output, &mode, why)) return 0;
    struct stat in {};
    struct stat out {};
    if (::stat(input, &in) == 0 && ::stat(output, &out) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
        why = std::string("is the input file ") + input + " itself";
        return 0;
    }
    return 1;
}

int files_write(const char* path, const void* data, size_t size, std::string& why) {
    mode_t mode = 0;
    if (!files_replaceable(path, &mode, why)) return 0;
    // Beside the output, so the rename stays on one file system; hidden and
    // unique, so it can clash with no file of the user's.
    const std::string target = path;
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = directory + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        why = files_reason(errno);
        return 0;
    }
    // mkstemp makes the file private; an output keeps the mode it had, or gets
    // the mode any new file gets.
    int ok = ::fchmod(fd, mode) == 0;
    if (!ok) why = files_reason(errno);
    if (ok) ok = files_write_all(fd, data, size, why);
    if (::close(fd) != 0 && ok) {
        why = files_reason(errno);
        ok = 0;
    }
    // Checked again at the last moment: rename would replace a FIFO or a link.
    if (ok) ok = files_replaceable(path, &mode, why);
    if (ok && ::rename(temp.c_str(), path) != 0) {
        why = files_reason(errno);
        ok = 0;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void files_report(const char* path, const char* what, const std::string& why) {
    std::fprintf(stderr, "%s: error: %s: %s\n", path, what, why.c_str());
}

int files_run_tool(const char* name, int (*tool)(int, char**), int argc, char** argv) {
    try {
        return tool(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: error: out of memory\n", name);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: error: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: error: an unexpected failure\n", name);
    }
    return 1;
}

int files_make_executable(const char* path, std::string& why) {
    struct stat seen {};
    if (::stat(path, &seen) != 0 || ::chmod(path, (seen.st_mode & 07777) | (seen.st_mode & 0444) >> 2) != 0) {
        why = files_reason(errno);
        return 0;
    }
    return 1;
}
