// The file service of the web backend: a file is gathered in memory in text
// mode (LF becomes CR LF) and, when it is closed, offered as a download of
// its name. A page cannot learn whether the user keeps it, so a file fails
// only when no download can be offered at all.
#include <string>

#include "platform/platform.h"
#include "platform/text_mode.h"
#include "platform/web/bridge.h"

namespace {

struct OpenFile {
    bool open = false;
    std::string name;
    std::string bytes;
};

constexpr int kMaxFiles = 4;
OpenFile files[kMaxFiles];

OpenFile* file_of(int handle) {
    if (handle < 0 || handle >= kMaxFiles || !files[handle].open) return nullptr;
    return &files[handle];
}

}  // namespace

int dosfile_create(const char* name) {
    if (zoqdox_js_can_download() == 0) return -1;
    for (int handle = 0; handle < kMaxFiles; ++handle) {
        if (files[handle].open) continue;
        files[handle] = OpenFile{true, name, {}};
        return handle;
    }
    return -1;
}

int dosfile_write(int handle, const char* bytes, size_t count) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return 0;
    return text_mode_write(bytes, count, [f](char c) {
        f->bytes += c;
        return true;
    });
}

int dosfile_close(int handle) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return 0;
    const int offered = zoqdox_js_download(f->name.c_str(), f->bytes.data(), f->bytes.size());
    *f = OpenFile{};
    return offered;
}
