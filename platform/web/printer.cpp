// The printer of the web backend: always ready. A job's bytes are gathered
// and, when it ends, handed to the page as the pages a printer would put
// them on, which it shows through the browser's print dialog.
#include <string>

#include "platform/platform.h"
#include "platform/print_pages.h"
#include "platform/web/bridge.h"

namespace {

constexpr uint8_t kReady = kLptSelected | kLptNotBusy;

struct PrintJob {
    bool open = false;
    std::string bytes;
};

PrintJob job;

}  // namespace

uint8_t lpt_status() { return kReady; }

uint8_t lpt_initialise() { return kReady; }

int lpt_open() {
    job.open = true;
    job.bytes.clear();
    return 1;
}

// As on the terminal: bytes written while no job is open go nowhere.
int lpt_write(const char* bytes, size_t count) {
    if (!job.open) return 0;
    job.bytes.append(bytes, count);
    return 1;
}

int lpt_close() {
    if (!job.open) return 0;
    job.open = false;
    std::string pages;
    for (const std::string& page : print_pages(job.bytes.data(), job.bytes.size())) pages += page + '\f';
    zoqdox_js_print(pages.data(), pages.size());
    job.bytes.clear();
    return 1;
}
