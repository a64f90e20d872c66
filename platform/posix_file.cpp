// DOS text-mode file creation on POSIX. A file is written to a temporary file
// in the same directory and renamed over its name only once every byte and
// the close have succeeded, so a failure never leaves a partial file behind
// and never damages the previous one. Only a regular file the caller may
// write (or nothing) in the name's place is ever replaced: links,
// directories, FIFOs and devices are refused before anything is opened, so
// none is followed or waited on. A replaced file keeps its permission bits; a
// new one gets 0666 less the umask, as a plain create would.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// 1 when name is absent or a regular file the caller may write; its
// permission bits go to *mode (0666 less the umask when it is absent).
int replaceable(const char* name, mode_t* mode) {
    struct stat st {};
    if (lstat(name, &st) != 0) {
        if (errno != ENOENT) return 0;
        const mode_t mask = umask(0);
        umask(mask);
        *mode = 0666 & ~mask;
        return 1;
    }
    if (!S_ISREG(st.st_mode)) return 0;
    *mode = st.st_mode & 0777;
    return faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0 ? 1 : 0;
}

int flush(OpenFile& f) {
    size_t done = 0;
    while (done < f.used && !f.failed) {
        const ssize_t n = write(f.fd, f.buffer + done, f.used - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) f.failed = true;
        else done += static_cast<size_t>(n);
    }
    f.used = 0;
    return f.failed ? 0 : 1;
}

int put(OpenFile& f, char byte) {
    if (f.used == sizeof f.buffer && flush(f) == 0) return 0;
    f.buffer[f.used++] = byte;
    return 1;
}

// Closes the file if still open and removes its temporary file, if any.
void discard(OpenFile& f) {
    if (f.fd >= 0) close(f.fd);
    if (!f.temp_name.empty()) unlink(f.temp_name.c_str());
    f.fd = -1;
    f.failed = false;
    f.used = 0;
    f.name.clear();
    f.temp_name.clear();
}

// A run that ends with a file still open (a fatal exit) leaves no
// temporary file behind.
void discard_all() {
    for (OpenFile& f : files)
        if (f.fd >= 0) discard(f);
}

OpenFile* file_of(int handle) {
    if (handle < 0 || handle >= kMaxFiles || files[handle].fd < 0) return nullptr;
    return &files[handle];
}

}  // namespace

int dosfile_create(const char* name) {
    static const int cleanup_registered = std::atexit(discard_all);
    (void)cleanup_registered;
    int handle = 0;
    while (handle < kMaxFiles && files[handle].fd >= 0) ++handle;
    mode_t mode = 0;
    if (handle == kMaxFiles || replaceable(name, &mode) == 0) return -1;
    std::string temp = std::string(".") + name + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    OpenFile& f = files[handle];
    f.fd = fd;
    f.name = name;
    f.temp_name = temp;
    if (fchmod(fd, mode) != 0) f.failed = true;
    return handle;
}

int dosfile_write(int handle, const char* bytes, size_t count) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return 0;
    for (size_t i = 0; i < count && !f->failed; ++i) {
        if (bytes[i] == '\n' && put(*f, '\r') == 0) break;
        put(*f, bytes[i]);
    }
    return f->failed ? 0 : 1;
}

int dosfile_close(int handle) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return 0;
    int ok = flush(*f);
    if (ok == 1 && fsync(f->fd) != 0) ok = 0;
    const int fd = f->fd;
    f->fd = -1;
    if (close(fd) != 0) ok = 0;
    // The name's place is checked again: something may have appeared there.
    mode_t mode = 0;
    if (ok == 1 && (replaceable(f->name.c_str(), &mode) == 0 ||
                    rename(f->temp_name.c_str(), f->name.c_str()) != 0))
        ok = 0;
    if (ok == 1) f->temp_name.clear();
    discard(*f);
    return ok;
}
