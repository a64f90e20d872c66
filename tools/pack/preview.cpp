#include "tools/pack/preview.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/files.h"

namespace {

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// ansilove -c 80 -o png bin, quiet; its status, or -1 when it cannot be run.
int run_ansilove(const std::string& bin, const std::string& png) {
    const pid_t child = fork();
    if (child == 0) {
        execlp("ansilove", "ansilove", "-q", "-c", "80", "-o", png.c_str(), bin.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int preview_write(const std::string& path, const std::vector<uint8_t>& bin, std::string& why) {
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!ends_with(lower, ".png")) return files_write(path.c_str(), bin.data(), bin.size(), why);
    const char* tmp = std::getenv("TMPDIR");
    std::string scratch =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/zoqdox-pack.XXXXXX.bin";
    const int fd = mkstemps(scratch.data(), 4);
    if (fd < 0) {
        why = std::string("no scratch file for ansilove: ") + std::strerror(errno);
        return 0;
    }
    close(fd);
    int made = files_write(scratch.c_str(), bin.data(), bin.size(), why);
    if (made) {
        const int status = run_ansilove(scratch, path);
        if (status != 0) {
            why = status == 127
                      ? "ansilove, which draws a .png, is not installed; give a .bin name for the BIN"
                      : "ansilove failed (status " + std::to_string(status) + ")";
            made = 0;
        }
    }
    unlink(scratch.c_str());
    return made;
}
