// The Windows reader's start-up and key response in a console, under wine
// or on Windows: run in the console it measures, with a program that does
// nothing as the baseline for the cost of starting any process there.
//
// Usage: zoqdox-console-bench MENU_GOLDEN READER NOOP [RUNS]
//
// For each run: the time from CreateProcess until the console shows the
// menu (MENU_GOLDEN, a golden screen), the same for NOOP until its one
// cell is written (what starting any program costs there), then Down (the menu's highlight moves) and Up (the
// menu again), each from the key's input record to the screen written. Prints medians with the lowest and
// highest on standard error (standard output is the console the reader needs); the reader's own start-up is
// its start less the baseline's.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "codepage/text_screen.h"
#include "tests/support/golden_format.h"

namespace {

constexpr DWORD kTimeoutMs = 20000;

double now_ms() {
    static LARGE_INTEGER frequency{};
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "zoqdox-console-bench: %s\n", why);
    ExitProcess(1);
}

ScreenBytes shown() {
    HANDLE buffer = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    CHAR_INFO cells[kScreenCells];
    SMALL_RECT region{0, 0, kScreenColumns - 1, kScreenRows - 1};
    ScreenBytes screen(kScreenBytes, 0);
    const BOOL ok =
        ReadConsoleOutputW(buffer, cells, COORD{kScreenColumns, kScreenRows}, COORD{0, 0}, &region);
    CloseHandle(buffer);
    if (ok == 0) return {};
    for (int i = 0; i < kScreenCells; ++i) {
        const int byte = codepage_from_unicode(cells[i].Char.UnicodeChar);
        screen[2 * static_cast<size_t>(i)] = static_cast<uint8_t>(byte >= 0 ? byte : '?');
        screen[2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(cells[i].Attributes & 0xFF);
    }
    return screen;
}

// Milliseconds from start until the screen is (or, with want false, is no longer) screen.
double until(const ScreenBytes& screen, bool want, double start) {
    while (now_ms() - start < kTimeoutMs) {
        if ((shown() == screen) == want) return now_ms() - start;
    }
    fail("the screen never came");
}

void key(WORD vk) {
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
        records[i].EventType = KEY_EVENT;
        records[i].Event.KeyEvent.bKeyDown = i == 0 ? TRUE : FALSE;
        records[i].Event.KeyEvent.wRepeatCount = 1;
        records[i].Event.KeyEvent.wVirtualKeyCode = vk;
    }
    static HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    WriteConsoleInputW(input, records, 2, &written);
}

PROCESS_INFORMATION start(const char* program) {
    std::string command = std::string("\"") + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process) == 0)
        fail("cannot start a program");
    return process;
}

void end(PROCESS_INFORMATION& process) {
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, kTimeoutMs);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

struct Figure {
    const char* name;
    std::vector<double> runs = {};
};

void print(const Figure& f) {
    std::vector<double> v = f.runs;
    std::sort(v.begin(), v.end());
    std::fprintf(stderr, "%-48s %8.1f ms  [%.1f-%.1f]\n", f.name, v[v.size() / 2], v.front(), v.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zoqdox-console-bench MENU_GOLDEN READER NOOP [RUNS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ScreenBytes menu;
    std::string error;
    if (golden_parse(text, menu, error) == 0) fail("the menu's golden screen cannot be read");
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 7;
    Figure baseline{"a program's first write (the baseline)"};
    Figure first{"the reader, start to the menu on screen"};
    Figure own{"the reader's own start-up (less the baseline)"};
    Figure down{"Down, key to screen written"};
    Figure up{"Up, key to screen written"};
    for (int r = 0; r < runs; ++r) {
        DWORD done = 0;
        HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        WriteConsoleOutputCharacterW(console, L" ", 1, COORD{0, 0}, &done);
        CloseHandle(console);
        double t = now_ms();
        PROCESS_INFORMATION noop = start(argv[3]);
        for (;;) {
            const ScreenBytes cells = shown();
            if (!cells.empty() && cells[0] == 'X') break;
            if (now_ms() - t > kTimeoutMs) fail("the baseline program never wrote");
        }
        baseline.runs.push_back(now_ms() - t);
        end(noop);
        t = now_ms();
        PROCESS_INFORMATION reader = start(argv[2]);
        first.runs.push_back(until(menu, true, t));
        own.runs.push_back(first.runs.back() - baseline.runs.back());
        for (int k = 0; k < 3; ++k) {
            t = now_ms();
            key(VK_DOWN);
            down.runs.push_back(until(menu, false, t));
            t = now_ms();
            key(VK_UP);
            up.runs.push_back(until(menu, true, t));
        }
        end(reader);
    }
    for (const Figure* f : {&baseline, &first, &own, &down, &up}) print(*f);
    return 0;
}
