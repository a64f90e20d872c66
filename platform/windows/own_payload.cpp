// The reader's payload in its own program: a section .zoqdox that the stamp
// added after the link, loaded with the program as read-only data, so it is
// found in memory from the module's own headers and no file is opened. A
// signature appended to the file later leaves it alone.
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/payload.h"
#include "platform/windows/backend.h"

namespace {

// The section's bytes in the loaded image, or 0.
int find_section(const uint8_t** data, size_t* size) {
    const auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (std::memcmp(section->Name, ".zoqdox", 8) != 0) continue;
        *data = base + section->VirtualAddress;
        *size = section->Misc.VirtualSize;
        return 1;
    }
    return 0;
}

}  // namespace

int own_payload_take(const char* program) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::string why = "the program holds no payload";
    if (find_section(&data, &size) && payload_take(data, size, why)) return 1;
    message_write(STD_ERROR_HANDLE, payload_refusal(program, why));
    return 0;
}
