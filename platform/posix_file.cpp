// DOS text-mode file creation on POSIX. A file is written to a temporary file
// in the same directory and renamed over its name only once every byte and
// the close have succeeded, so a failure never leaves a partial file behind
// and never damages the previous one. Only a regular file (or nothing) in the
// name's place is ever replaced: links, directories, FIFOs and devices are
// refused before anything is opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

struct OpenFile {
    int fd = -1;
    bool failed = false;
    std::string name;
    std::string temp_name;
    char buffer[4096];
    size_t used = 0;
};

constexpr int kMaxFiles = 4;
OpenFile files[kMaxFiles];

// 1 when name is absent or a regular file the caller may write.
int replaceable(const char* name) {
    struct stat st {};
    if (lstat(name, &st) != 0) return errno == ENOENT ? 1 : 0;
    if (!S_ISREG(st.st_mode)) return 0;
    return access(name, W_OK) == 0 ? 1 : 0;
}

int flush(OpenFile& f) {
    size_t done = 0;
    while (done < f.used) {
        const ssize_t n = write(f.fd, f.buffer + done, f.used - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            f.failed = true;
            break;
        }
        done += static_cast<size_t>(n);
    }
    f.used = 0;
    return f.failed ? 0 : 1;
}

int put(OpenFile& f, char byte) {
    if (f.used == sizeof f.buffer && !flush(f)) return 0;
    f.buffer[f.used++] = byte;
    return 1;
}

void discard(OpenFile& f) {
    if (f.fd >= 0) close(f.fd);
    if (!f.temp_name.empty()) unlink(f.temp_name.c_str());
    f.fd = -1;
    f.failed = false;
    f.used = 0;
    f.name.clear();
    f.temp_name.clear();
}

}  // namespace

int dosfile_create(const char* name) {
    int handle = 0;
    while (handle < kMaxFiles && files[handle].fd >= 0) ++handle;
    if (handle == kMaxFiles || !replaceable(name)) return -1;
    OpenFile& f = files[handle];
    std::string temp = std::string(".") + name + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return -1;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    f.fd = fd;
    f.name = name;
    f.temp_name = temp;
    return handle;
}

int dosfile_write(int handle, const char* bytes, size_t count) {
    if (handle < 0 || handle >= kMaxFiles || files[handle].fd < 0) return 0;
    OpenFile& f = files[handle];
    for (size_t i = 0; i < count && !f.failed; ++i) {
        if (bytes[i] == '\n' && !put(f, '\r')) break;
        put(f, bytes[i]);
    }
    return f.failed ? 0 : 1;
}

int dosfile_close(int handle) {
    if (handle < 0 || handle >= kMaxFiles || files[handle].fd < 0) return 0;
    OpenFile& f = files[handle];
    int ok = flush(f);
    if (ok && fsync(f.fd) != 0) ok = 0;
    const int fd = f.fd;
    f.fd = -1;
    if (close(fd) != 0) ok = 0;
    // The name's place is checked again: something may have appeared there.
    if (ok && (!replaceable(f.name.c_str()) || rename(f.temp_name.c_str(), f.name.c_str()) != 0))
        ok = 0;
    if (ok) f.temp_name.clear();
    discard(f);
    return ok;
}
