// The console session: taking the console (a screen buffer of the reader's
// own, 80x25 where the console lets it be set, input as records with the
// mouse and without quick edit), the waits, and giving it back on every way
// out: the end of the program, Ctrl-C or Ctrl-Break sent to it, the window
// closed, the user logging off. The console's own buffer is held by a
// handle of its own (CONOUT$ opened before the switch: the standard output
// handle may follow whichever buffer is active) and never drawn in, so its
// text is as it was; its size, window, cursor (shape and place), colour and
// mode, the input mode and the title (an empty one too) are put back, it is
// made active again, and the final screen's rows are written there, in
// their colours, where its cursor stands. A fatal exit for a file that
// could not be written adds the system's reason on standard error.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "codepage/codepage.h"
#include "platform/final_rows.h"
#include "platform/identity.h"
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
    HANDLE original = INVALID_HANDLE_VALUE;  // the console's own buffer, bound to it
    HANDLE screen = INVALID_HANDLE_VALUE;    // the reader's
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO buffer{};  // the original's size, window, cursor place, colour
    bool have_buffer = false;
    CONSOLE_CURSOR_INFO cursor{};
    bool have_cursor = false;
    wchar_t title[1024] = {};  // "" when it had none
    CRITICAL_SECTION lock;     // one way out at a time; the control handler runs on a thread of its own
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
                run += static_cast<wchar_t>(codepage_to_unicode(row[2 * c]));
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

// The original buffer as it was found: its size with the window first
// where it shrinks (a buffer is never smaller than its window), the cursor,
// the colour and the mode.
void restore_original() {
    if (session.have_buffer) {
        const CONSOLE_SCREEN_BUFFER_INFO& was = session.buffer;
        SetConsoleWindowInfo(session.original, TRUE, &was.srWindow);
        SetConsoleScreenBufferSize(session.original, was.dwSize);
        SetConsoleWindowInfo(session.original, TRUE, &was.srWindow);
        SetConsoleCursorPosition(session.original, was.dwCursorPosition);
        SetConsoleTextAttribute(session.original, was.wAttributes);
    }
    if (session.have_cursor) SetConsoleCursorInfo(session.original, &session.cursor);
    SetConsoleMode(session.original, session.output_mode);
}

// Below the final rows of a fatal exit for a file: why the file failed.
void report_file_failure(int status) {
    const char* why = dosfile_failure();
    if (status == 255 && why[0] != '\0')
        message_failure(std::string("could not create ") + kIdentityExportName, why);
}

}  // namespace

HANDLE console_output() { return session.screen; }

HANDLE console_input() { return session.input; }

int console_start() {
    session.input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD output_mode = 0;
    if (GetConsoleMode(session.input, &session.input_mode) == 0 ||
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &output_mode) == 0) {
        std::fprintf(stderr, "%s: standard input and output must be a console\n", kIdentityProgram);
        return 0;
    }
    session.original = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (session.original == INVALID_HANDLE_VALUE ||
        GetConsoleMode(session.original, &session.output_mode) == 0) {
        message_failure("the console's screen buffer cannot be opened", system_reason(GetLastError()));
        return 0;
    }
    session.have_buffer = GetConsoleScreenBufferInfo(session.original, &session.buffer) != 0;
    session.have_cursor = GetConsoleCursorInfo(session.original, &session.cursor) != 0;
    session.screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (session.screen == INVALID_HANDLE_VALUE) {
        message_failure("the console refused a screen buffer", system_reason(GetLastError()));
        CloseHandle(session.original);
        return 0;
    }
    InitializeCriticalSection(&session.lock);
    if (GetConsoleTitleW(session.title, sizeof session.title / sizeof session.title[0]) == 0)
        session.title[0] = L'\0';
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
        restore_original();
        SetConsoleMode(session.input, session.input_mode);
        SetConsoleTitleW(session.title);
        if (final_rows) write_final_rows();
        CloseHandle(session.screen);
        if (final_rows) report_file_failure(status);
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
