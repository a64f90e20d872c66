// The reader's payload on the web: a custom section "zoqdox" of the .wasm
// the page fetched anyway, so a page makes no request more. The loader
// takes the section from the compiled module and the module copies it into
// its memory once, before the system runs; the blobs are read in place
// there, as data compiled in would be.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/payload.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

int web_payload_take() {
    const uint8_t* data = nullptr;
    size_t size = 0;
    // A test's program with its payload compiled in has taken it already.
    if (payload_blob("image", &data, &size)) return 1;
    std::string why = "the program holds no payload";
    const int length = zoqdox_js_payload_size();
    if (length > 0) {
        // Kept for the whole run: the blobs stay where they are.
        auto* bytes = new uint8_t[static_cast<size_t>(length)];
        zoqdox_js_payload_copy(bytes);
        if (payload_take(bytes, static_cast<size_t>(length), why)) return 1;
        delete[] bytes;
    }
    const std::string line = payload_refusal("zoqdox", why);
    std::fputs(line.c_str(), stderr);
    zoqdox_js_refuse(line.c_str());
    return 0;
}
