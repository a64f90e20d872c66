// The console session: taking the console (a screen buffer of the reader's
// own, 80x25 where the console lets it be set, input as records with the
// mouse and without quick edit), the waits, and giving it back on every way
// out: the end of the program, Ctrl-C or Ctrl-Break sent to it, the window
// closed, the user logging off. The console's own buffer is never drawn in,
// so its text, size, cursor and colours are as they were; the input mode
// and the title are put back, and the final screen's rows are written
// there, in their colours, where its cursor stands.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "codepage/cp437.h"
#include "identity.h"
#include "platform/final_rows.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/windows/backend.h"
#include "platform/windows/console_frame.h"

namespace {

constexpr DWORD kInputMode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr int kStatusInterrupted = static_cast<int>(0xC000013AL);  // STATUS_CONTROL_C_EXIT

struct Session {
    bool started = false;
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE original = INVALID_HANDLE_VALUE;  // the console's own buffer
    HANDLE screen = INVALID_HANDLE_VALUE;    // the reader's
    DWORD input_mode = 0;
    wchar_t title[1024] = {};
    bool have_title = false;
    CRITICAL_SECTION lock;  // one way out at a time; the control handler runs on a thread of its own
};

Session session;

// The screen buffer 80x25: the window shrunk first where it is larger, as
// a buffer may never be smaller than its window.
void set_size(HANDLE screen) {
    const SMALL_RECT small{0, 0, kScreenColumns - 1, kScreenRows - 1};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen, &info) != 0) {
        SMALL_RECT window = info.srWindow;
        if (window.Right - window.Left + 1 > kScreenColumns) window.Right = window.Left + kScreenColumns - 1;
        if (window.Bottom - window.Top + 1 > kScreenRows) window.Bottom = window.Top + kScreenRows - 1;
        SetConsoleWindowInfo(screen, TRUE, &window);
    }
    SetConsoleScreenBufferSize(screen, COORD{kScreenColumns, kScreenRows});
    SetConsoleWindowInfo(screen, TRUE, &small);
}

// The final screen's rows, up to the last visible one, in the console's own
// buffer at its cursor: each row up to its last visible character, in its
// colours, the buffer's colour put back after.
void write_final_rows() {
    const uint8_t* page = vmem_page0();
    const int last = final_rows_last(page);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (last == 0 || GetConsoleScreenBufferInfo(session.original, &info) == 0) return;
    DWORD done = 0;
    for (int r = 1; r <= last; ++r) {
        const uint8_t* row = page + (r - 1) * kScreenColumns * 2;
        const int length = final_rows_length(page, r);
        for (int c = 0; c < length;) {
            const uint8_t attribute = row[2 * c + 1];
            std::wstring run;
            for (; c < length && row[2 * c + 1] == attribute; ++c)
                run += static_cast<wchar_t>(cp437_to_unicode(row[2 * c]));
            SetConsoleTextAttribute(session.original, attribute);
            WriteConsoleW(session.original, run.c_str(), static_cast<DWORD>(run.size()), &done, nullptr);
        }
        SetConsoleTextAttribute(session.original, info.wAttributes);
        WriteConsoleW(session.original, L"\r\n", 2, &done, nullptr);
    }
}

BOOL WINAPI on_control(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: console_leave(kStatusInterrupted, false);
        default: return FALSE;
    }
}

}  // namespace

HANDLE console_output() { return session.screen; }

HANDLE console_input() { return session.input; }

int console_start() {
    session.input = GetStdHandle(STD_INPUT_HANDLE);
    session.original = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD output_mode = 0;
    if (GetConsoleMode(session.input, &session.input_mode) == 0 ||
        GetConsoleMode(session.original, &output_mode) == 0) {
        std::fprintf(stderr, "%s: standard input and output must be a console\n", kIdentityProgram);
        return 0;
    }
    session.screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (session.screen == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "%s: the console refused a screen buffer (error %lu)\n", kIdentityProgram,
                     GetLastError());
        return 0;
    }
    InitializeCriticalSection(&session.lock);
    session.have_title = GetConsoleTitleW(session.title, sizeof session.title / sizeof session.title[0]) > 0;
    platform_shared_reset();
    mouse_start();
    set_size(session.screen);
    display_start();
    SetConsoleCtrlHandler(on_control, TRUE);
    SetConsoleMode(session.input, kInputMode);
    SetConsoleActiveScreenBuffer(session.screen);
    SetConsoleTitleW(console_wide(kIdentityTitle).c_str());
    session.started = true;
    return 1;
}

int console_wait(DWORD timeout_ms) {
    return WaitForSingleObject(session.input, timeout_ms) == WAIT_OBJECT_0 ? 1 : 0;
}

void console_leave(int status, bool final_rows) {
    if (session.started) {
        // Never released: the process ends here, whichever thread came first.
        EnterCriticalSection(&session.lock);
        SetConsoleActiveScreenBuffer(session.original);
        SetConsoleMode(session.input, session.input_mode);
        if (session.have_title) SetConsoleTitleW(session.title);
        if (final_rows) write_final_rows();
        CloseHandle(session.screen);
    }
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(status));
}

// ---- The platform services -------------------------------------------------

// A wait on the console's input with a time-out: what comes meanwhile is
// read (keys stay queued, a new size is taken) and the wait goes on.
void pause_ms(int milliseconds) {
    display_sync();
    if (milliseconds <= 0) return;
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        if (console_wait(static_cast<DWORD>(end - now)) == 1) {
            input_pump();
            display_sync();
        }
    }
}

void* heap_alloc(size_t size) { return ::operator new(size, std::nothrow); }

void heap_free(void* block) { ::operator delete(block); }

void process_exit(int status) { console_leave(status & 0xFF, true); }

void backend_bell() {
    DWORD done = 0;
    WriteConsoleW(session.screen, L"\a", 1, &done, nullptr);
}
