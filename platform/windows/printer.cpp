// The printer of the Windows backend: the default printer, through the
// spooler. The stream is one document of RAW data (the bytes as the system
// writes them, to the printer's own language), each write handed on before
// the call returns.
//
// Status byte (bits 0 time-out, 3 I/O error, 4 selected, 5 out of paper,
// 7 not busy), from the printer's status:
//   no default printer, or it cannot be opened        01h
//   paused, in error, offline, being deleted          08h
//   out of paper, a paper problem                     30h (38h when also halted)
//   busy, printing, processing                        10h
//   anything else                                     90h
// Initialising is a fresh look-up.
//
// The spooler's library is loaded at the first printer call, not at the
// start: loading it asks the print service for its printers, which a
// reader that never prints has no need to wait for. When it cannot be
// loaded there is no printer: the status is the time-out.
#include <windows.h>
// After windows.h, which it needs.
#include <winspool.h>

#include <string>
#include <vector>

#include "platform/identity.h"
#include "platform/platform.h"
#include "platform/windows/console_frame.h"

namespace {

constexpr DWORD kHalted = PRINTER_STATUS_PAUSED | PRINTER_STATUS_ERROR | PRINTER_STATUS_OFFLINE |
                          PRINTER_STATUS_PENDING_DELETION | PRINTER_STATUS_NOT_AVAILABLE;
constexpr DWORD kPaper = PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_PROBLEM;
constexpr DWORD kBusy = PRINTER_STATUS_BUSY | PRINTER_STATUS_PRINTING | PRINTER_STATUS_PROCESSING;

struct Spooler {
    decltype(&GetDefaultPrinterW) default_printer;
    decltype(&OpenPrinterW) open;
    decltype(&GetPrinterW) get;
    decltype(&ClosePrinter) close;
    decltype(&StartDocPrinterW) start_doc;
    decltype(&WritePrinter) write;
    decltype(&EndDocPrinter) end_doc;
};

template <typename F>
bool find(HMODULE library, const char* name, F* function) {
    *function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return *function != nullptr;
}

// The spooler's functions, loaded the first time; nullptr when it has none.
const Spooler* spooler() {
    static bool tried = false;
    static Spooler functions{};
    static bool loaded = false;
    if (!tried) {
        tried = true;
        // From the system folder only: never a file of that name beside the reader.
        const HMODULE library = LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        loaded = library != nullptr && find(library, "GetDefaultPrinterW", &functions.default_printer) &&
                 find(library, "OpenPrinterW", &functions.open) &&
                 find(library, "GetPrinterW", &functions.get) &&
                 find(library, "ClosePrinter", &functions.close) &&
                 find(library, "StartDocPrinterW", &functions.start_doc) &&
                 find(library, "WritePrinter", &functions.write) &&
                 find(library, "EndDocPrinter", &functions.end_doc);
    }
    return loaded ? &functions : nullptr;
}

struct PrintJob {
    HANDLE printer = nullptr;  // open from lpt_open to lpt_close
    bool failed = false;       // a write failed: the rest is not sent
};

PrintJob job;

// The default printer's name, "" when there is none.
std::wstring default_printer() {
    DWORD size = 0;
    spooler()->default_printer(nullptr, &size);
    if (size == 0) return L"";
    std::wstring name(size, L'\0');
    if (spooler()->default_printer(name.data(), &size) == 0) return L"";
    name.resize(size > 0 ? size - 1 : 0);
    return name;
}

HANDLE open_default() {
    if (spooler() == nullptr) return nullptr;
    std::wstring name = default_printer();
    HANDLE printer = nullptr;
    if (name.empty() || spooler()->open(name.data(), &printer, nullptr) == 0) return nullptr;
    return printer;
}

uint8_t status_of(HANDLE printer) {
    DWORD size = 0;
    spooler()->get(printer, 2, nullptr, 0, &size);
    if (size == 0) return kLptTimeOut;
    std::vector<BYTE> buffer(size);
    if (spooler()->get(printer, 2, buffer.data(), size, &size) == 0) return kLptTimeOut;
    const DWORD status = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->Status;
    const bool halted = (status & kHalted) != 0;
    if ((status & kPaper) != 0)
        return static_cast<uint8_t>(kLptOutOfPaper | kLptSelected | (halted ? kLptIoError : 0));
    if (halted) return kLptIoError;
    if ((status & kBusy) != 0) return kLptSelected;
    return kLptSelected | kLptNotBusy;
}

uint8_t look_up() {
    HANDLE printer = open_default();
    if (printer == nullptr) return kLptTimeOut;
    const uint8_t status = status_of(printer);
    spooler()->close(printer);
    return status;
}

}  // namespace

uint8_t lpt_status() { return look_up(); }

uint8_t lpt_initialise() { return look_up(); }

int lpt_open() {
    if (job.printer != nullptr) return 0;
    job = PrintJob{};
    job.printer = open_default();
    if (job.printer == nullptr) return 0;
    std::wstring title = console_wide(kIdentityTitle);
    std::wstring datatype = L"RAW";
    DOC_INFO_1W doc{title.data(), nullptr, datatype.data()};
    if (spooler()->start_doc(job.printer, 1, reinterpret_cast<BYTE*>(&doc)) == 0) {
        spooler()->close(job.printer);
        job = PrintJob{};
        return 0;
    }
    return 1;
}

int lpt_write(const char* bytes, size_t count) {
    if (job.printer == nullptr || job.failed) return 0;
    for (size_t done = 0; done < count;) {
        const DWORD part = count - done > 65536 ? 65536 : static_cast<DWORD>(count - done);
        DWORD written = 0;
        if (spooler()->write(job.printer, const_cast<char*>(bytes + done), part, &written) == 0 ||
            written == 0) {
            job.failed = true;
            return 0;
        }
        done += written;
    }
    return 1;
}

int lpt_close() {
    if (job.printer == nullptr) return 0;
    const bool ended = spooler()->end_doc(job.printer) != 0;
    spooler()->close(job.printer);
    const int ok = ended && !job.failed ? 1 : 0;
    job = PrintJob{};
    return ok;
}
