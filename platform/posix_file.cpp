// DOS text-mode file creation on POSIX. A file's bytes go to a file of its
// own in the same directory, which takes the name (by rename) only once
// every byte and the close have succeeded: a failure never leaves a partial
// file behind and never damages the previous one. Where the file system
// allows, that file has no name at all until then (O_TMPFILE), so even a
// process that ends mid-file leaves nothing; elsewhere it is a hidden
// ".NAME.XXXXXX", removed on failure. A name with a directory part puts
// that file in its directory, so the rename never crosses file systems.
// A run without signal handlers of its own (the command-line export) can
// have the hidden names removed by a request to end (dosfile_remove_on_
// signals): each name a file has is also kept where a handler may read it.
//
// Standard output can be written the same way (dosfile_stdout): the same
// text mode and the same checks of every write, straight to the stream.
//
// Only a regular file the caller may write (or nothing) in the name's place
// is ever replaced: links, directories, FIFOs and devices are refused before
// anything is opened, so none is followed or waited on. A replaced file
// keeps its permission bits; a new one gets 0666 less the umask.
#include "platform/posix_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/text_mode.h"

namespace {

std::string failure;  // why the last file failed (dosfile_failure)

// Keeps why, unless an earlier failure of the same file said it first.
void fail_because(const char* why) {
    if (failure.empty()) failure = why;
}

void fail_with(int error) { fail_because(std::strerror(error != 0 ? error : EIO)); }

// The words for what stands in a name's place when it is not a regular file.
const char* not_regular(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISLNK(mode)) return "Is a symbolic link";
    if (S_ISFIFO(mode)) return "Is a FIFO";
    if (S_ISSOCK(mode)) return "Is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device";
    return "Is not a regular file";
}

struct OpenFile {
    int fd = -1;
    bool failed = false;
    bool unnamed = false;  // O_TMPFILE: no name until it is put in place
    bool stream = false;   // standard output: written through, never renamed
    std::string name;
    std::string directory;  // the name's directory, "." for none
    std::string base;       // the name without it
    std::string temp_name;  // the hidden name, when it has one
    char buffer[4096];
    size_t used = 0;
};

constexpr int kMaxFiles = 4;
OpenFile files[kMaxFiles];

// The hidden names as a signal handler may read them: a name is written
// with the requests to end held off, and marked ready only once whole.
struct SignalName {
    char path[PATH_MAX];
    volatile sig_atomic_t ready;
};
SignalName signal_names[kMaxFiles];
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

void hold_ending_signals(int hold, sigset_t* before) {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kEndingSignals) sigaddset(&set, sig);
    if (hold != 0) {
        sigprocmask(SIG_BLOCK, &set, before);
    } else {
        sigprocmask(SIG_SETMASK, before, nullptr);
    }
}

int slot_of(const OpenFile& f) { return static_cast<int>(&f - files); }

void remember_name(const OpenFile& f) {
    SignalName& n = signal_names[slot_of(f)];
    n.ready = 0;
    if (f.temp_name.size() >= sizeof n.path) return;
    std::memcpy(n.path, f.temp_name.c_str(), f.temp_name.size() + 1);
    n.ready = 1;
}

void forget_name(const OpenFile& f) { signal_names[slot_of(f)].ready = 0; }

void remove_names_and_end(int sig) {
    for (const SignalName& n : signal_names)
        if (n.ready != 0) unlink(n.path);
    signal(sig, SIG_DFL);
    raise(sig);
}

// 1 when name is absent or a regular file the caller may write; its
// permission bits go to *mode (0666 less the umask when it is absent).
int replaceable(const char* name, mode_t* mode) {
    struct stat st {};
    if (lstat(name, &st) != 0) {
        if (errno != ENOENT) {
            fail_with(errno);
            return 0;
        }
        const mode_t mask = umask(0);
        umask(mask);
        *mode = 0666 & ~mask;
        return 1;
    }
    if (!S_ISREG(st.st_mode)) {
        fail_because(not_regular(st.st_mode));
        return 0;
    }
    *mode = st.st_mode & 0777;
    if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0) return 1;
    fail_with(errno);
    return 0;
}

std::string hidden_name(const OpenFile& f) {
    static std::minstd_rand random(static_cast<unsigned>(getpid()));
    return f.directory + "/." + f.base + "." + std::to_string(random() % 1000000);
}

void split_name(OpenFile& f, const std::string& name) {
    const size_t slash = name.rfind('/');
    f.name = name;
    f.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    f.base = slash == std::string::npos ? name : name.substr(slash + 1);
}

// Opens the file the bytes go to: unnamed where it can later be given a
// name (through /proc), else hidden.
int open_temp(OpenFile& f) {
    if (access("/proc/self/fd", X_OK) == 0) {
        f.fd = open(f.directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (f.fd >= 0) {
            f.unnamed = true;
            return 1;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            fail_with(errno);
            return 0;
        }
    }
    std::string temp = f.directory + "/." + f.base + ".XXXXXX";
    sigset_t before;
    hold_ending_signals(1, &before);
    f.fd = mkostemp(temp.data(), O_CLOEXEC);
    const int error = errno;
    if (f.fd >= 0) {
        f.temp_name = temp;
        remember_name(f);
    }
    hold_ending_signals(0, &before);
    if (f.fd < 0) {
        fail_with(error);
        return 0;
    }
    return 1;
}

// Gives an unnamed file its hidden name, so that rename can put it in place.
int name_temp(OpenFile& f) {
    if (!f.unnamed) return 1;
    const std::string fd_path = "/proc/self/fd/" + std::to_string(f.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = hidden_name(f);
        sigset_t before;
        hold_ending_signals(1, &before);
        const int linked = linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
        const int error = errno;
        if (linked == 0) {
            f.temp_name = temp;
            remember_name(f);
        }
        hold_ending_signals(0, &before);
        if (linked == 0) return 1;
        errno = error;
        if (errno != EEXIST) {
            fail_with(errno);
            return 0;
        }
    }
    fail_with(EEXIST);
    return 0;
}

int flush(OpenFile& f) {
    size_t done = 0;
    while (done < f.used && !f.failed) {
        const ssize_t n = write(f.fd, f.buffer + done, f.used - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail_with(n < 0 ? errno : EIO);
            f.failed = true;
        } else
            done += static_cast<size_t>(n);
    }
    f.used = 0;
    return f.failed ? 0 : 1;
}

int put(OpenFile& f, char byte) {
    if (f.used == sizeof f.buffer && flush(f) == 0) return 0;
    f.buffer[f.used++] = byte;
    return 1;
}

// Closes the file if still open and removes its hidden name, if any.
void discard(OpenFile& f) {
    if (f.fd >= 0) close(f.fd);
    sigset_t before;
    hold_ending_signals(1, &before);
    if (!f.temp_name.empty()) unlink(f.temp_name.c_str());
    forget_name(f);
    hold_ending_signals(0, &before);
    f = OpenFile{};
}

OpenFile* file_of(int handle) {
    if (handle < 0 || handle >= kMaxFiles || files[handle].fd < 0) return nullptr;
    return &files[handle];
}

}  // namespace

// Discards every file still open, as the end of a process would: a run that
// ended between create and close leaves neither a handle nor a name behind.
void dosfile_reset_all() {
    for (OpenFile& f : files)
        if (f.fd >= 0) discard(f);
}

const char* dosfile_failure() { return failure.c_str(); }

void dosfile_remove_on_signals() {
    for (const int sig : kEndingSignals) {
        struct sigaction action {};
        action.sa_handler = remove_names_and_end;
        sigemptyset(&action.sa_mask);
        for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
}

int dosfile_create(const char* name) {
    failure.clear();
    int handle = 0;
    while (handle < kMaxFiles && files[handle].fd >= 0) ++handle;
    if (handle == kMaxFiles) {
        fail_with(EMFILE);
        return -1;
    }
    mode_t mode = 0;
    if (replaceable(name, &mode) == 0) return -1;
    OpenFile& f = files[handle];
    split_name(f, name);
    if (f.base.empty()) {
        f = OpenFile{};
        fail_with(EISDIR);  // "dir/": a name that can only be a directory
        return -1;
    }
    if (open_temp(f) == 0) {
        discard(f);
        return -1;
    }
    if (fchmod(f.fd, mode) != 0) {
        fail_with(errno);
        f.failed = true;
    }
    return handle;
}

int dosfile_stdout() {
    failure.clear();
    int handle = 0;
    while (handle < kMaxFiles && files[handle].fd >= 0) ++handle;
    if (handle == kMaxFiles) {
        fail_with(EMFILE);
        return -1;
    }
    OpenFile& f = files[handle];
    f.fd = dup(STDOUT_FILENO);
    if (f.fd < 0) {
        fail_with(errno);
        return -1;
    }
    f.stream = true;
    return handle;
}

int dosfile_write(int handle, const char* bytes, size_t count) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return 0;
    if (f->failed) return 0;
    return text_mode_write(bytes, count, [f](char c) { return put(*f, c) == 1; });
}

int dosfile_close(int handle) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return 0;
    int ok = flush(*f);
    if (f->stream) {
        if (close(f->fd) != 0) {
            fail_with(errno);
            ok = 0;
        }
        f->fd = -1;
        discard(*f);
        return ok;
    }
    if (ok == 1 && fsync(f->fd) != 0) {
        fail_with(errno);
        ok = 0;
    }
    if (ok == 1) ok = name_temp(*f);
    const int fd = f->fd;
    f->fd = -1;
    if (close(fd) != 0) {
        fail_with(errno);
        ok = 0;
    }
    // The name's place is checked again: something may have appeared there.
    mode_t mode = 0;
    if (ok == 1 && replaceable(f->name.c_str(), &mode) == 0) ok = 0;
    sigset_t before;
    hold_ending_signals(1, &before);
    if (ok == 1 && rename(f->temp_name.c_str(), f->name.c_str()) != 0) {
        fail_with(errno);
        ok = 0;
    }
    if (ok == 1) {
        f->temp_name.clear();
        forget_name(*f);
    }
    hold_ending_signals(0, &before);
    discard(*f);
    return ok;
}
