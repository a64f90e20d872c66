// libcups loaded on first use: see cups_library.h.
#include "platform/terminal/cups_library.h"

#include <dlfcn.h>

namespace {

// The library's run-time name (its soname), as the package installs it.
constexpr const char* kLibrary = "libcups.so.2";

struct Loader {
    const char* path = kLibrary;
    bool tried = false;
    bool loaded = false;
    CupsLibrary functions{};
};

Loader loader;

template <typename Function>
bool find(void* library, const char* name, Function* slot) {
    void* symbol = dlsym(library, name);
    *slot = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

bool load(CupsLibrary* f) {
    // Kept open for the rest of the process: the printer may be asked again.
    void* library = dlopen(loader.path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    return find(library, "cupsSetPasswordCB2", &f->set_password_cb2) &&
           find(library, "cupsServer", &f->server) && find(library, "ippPort", &f->port) &&
           find(library, "cupsEncryption", &f->encryption) && find(library, "httpConnect2", &f->connect2) &&
           find(library, "httpSetTimeout", &f->set_timeout) &&
           find(library, "httpFlushWrite", &f->flush_write) && find(library, "httpClose", &f->close) &&
           find(library, "cupsGetOption", &f->get_option) &&
           find(library, "cupsGetNamedDest", &f->get_named_dest) &&
           find(library, "cupsFreeDests", &f->free_dests) && find(library, "cupsCreateJob", &f->create_job) &&
           find(library, "cupsStartDocument", &f->start_document) &&
           find(library, "cupsWriteRequestData", &f->write_request_data) &&
           find(library, "cupsFinishDocument", &f->finish_document) &&
           find(library, "cupsCancelJob2", &f->cancel_job2);
}

}  // namespace

const CupsLibrary* cups_library() {
    if (!loader.tried) {
        loader.tried = true;
        loader.loaded = load(&loader.functions);
    }
    return loader.loaded ? &loader.functions : nullptr;
}

void cups_library_use(const char* path) {
    loader = Loader{};
    if (path != nullptr) loader.path = path;
}
