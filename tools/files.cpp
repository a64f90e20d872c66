// Checks are made on the path first (stat, without opening it: opening a
// FIFO for reading waits for a writer) and again on the opened descriptor,
// so a file swapped in between is still refused.
#include "tools/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

int files_read_descriptor(int fd, std::string& bytes, std::string& why) {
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

// 1 when path does not exist or is a regular file; else 0 with why.
int files_replaceable(const char* path, std::string& why) {
    struct stat seen {};
    if (::lstat(path, &seen) != 0) {
        if (errno == ENOENT) return 1;
        why = files_reason(errno);
        return 0;
    }
    if (!S_ISREG(seen.st_mode)) {
        why = files_kind(seen.st_mode);
        return 0;
    }
    return 1;
}

}  // namespace

int files_read(const char* path, std::string& bytes, std::string& why) {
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
    if (ok) ok = files_read_descriptor(fd, bytes, why);
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

int files_check_output(const char* input, const char* output, std::string& why) {
    if (!files_replaceable(output, why)) return 0;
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
    if (!files_replaceable(path, why)) return 0;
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
    // mkstemp makes the file private; an output gets the mode any new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int ok = ::fchmod(fd, 0666 & ~mask) == 0;
    if (!ok) why = files_reason(errno);
    if (ok) ok = files_write_all(fd, data, size, why);
    if (::close(fd) != 0 && ok) {
        why = files_reason(errno);
        ok = 0;
    }
    // Checked again at the last moment: rename would replace a FIFO or a link.
    if (ok) ok = files_replaceable(path, why);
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
