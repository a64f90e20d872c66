// The console driver: runs the reader in this program's console, types a
// key script into the console's input as input records (WriteConsoleInputW)
// and reads the screen back from the console's active buffer
// (ReadConsoleOutputW), comparing it with golden screens. Wine's pty
// renderer loses colours, so the cells are read from the buffer, never from
// the terminal.
//
// Usage: console_driver GOLDEN_DIR SCRIPT READER [ARGUMENT...]
//
// SCRIPT is a scenario (tests/scenarios/NAME.keys, described in that
// folder's README), of the Windows face. Its steps here:
//   key NAME [shift|ctrl|alt]...  press and release a key (Esc, Enter, Up ...)
//   together NAME...              those keys, one after another at once
//   text TEXT, typed TEXT         the characters of TEXT, a character a key
//   wheel up|down                 one notch of the wheel
//   golden NAME, message NAME     wait until the reader shows GOLDEN_DIR/NAME.golden
//   exit STATUS                   wait until the reader ends, with STATUS
//   size COLUMNS ROWS             the reader's screen buffer (the active one) and its
//                                 window made that size, as a terminal's resize does
//   holds ROW COLUMN TEXT         wait until the reader shows TEXT (ASCII) from that
//                                 cell on (1-based)
//   printed                       wait until the file ZOQDOX_PRINT_OUTPUT names has bytes
//                                 (the print server's queue took the job)
//   modes                         the console's input mode is the one it had before the reader
//   says TEXT                     a row of this console's own buffer starts with TEXT,
//                                 read as Unicode: what the reader wrote there (--help)
//   final NAME                    this console's own buffer, after the reader, holds
//                                 the visible cells of NAME (each row up to its last
//                                 visible character, the rows up to the last one
//                                 holding one): the rows the reader leaves there
//   break                         a Ctrl-Break to the reader
// The console has no headless screens to compare a shot with: a script with
// one fails here.
// A golden step waits up to 20 s and, failing, prints both screens. Status 0 when
// every step passed, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "tests/support/golden_format.h"
#include "tests/support/scenario_file.h"

namespace {

constexpr DWORD kShotTimeoutMs = 20000;
constexpr DWORD kPollMs = 15;

PROCESS_INFORMATION reader{};
std::string golden_dir;
DWORD input_mode_before = 0;

struct NamedKey {
    const char* name;
    WORD vk;
    WCHAR ch;
};

constexpr NamedKey kKeys[] = {
    {"Esc", VK_ESCAPE, 0x1B}, {"Enter", VK_RETURN, '\r'}, {"Backspace", VK_BACK, 8}, {"Tab", VK_TAB, '\t'},
    {"Space", VK_SPACE, ' '}, {"Up", VK_UP, 0},           {"Down", VK_DOWN, 0},      {"Left", VK_LEFT, 0},
    {"Right", VK_RIGHT, 0},   {"Home", VK_HOME, 0},       {"End", VK_END, 0},        {"PgUp", VK_PRIOR, 0},
    {"PgDn", VK_NEXT, 0},     {"Ins", VK_INSERT, 0},      {"Del", VK_DELETE, 0},     {"F1", VK_F1, 0},
    {"F2", VK_F2, 0},         {"F3", VK_F3, 0},           {"F10", VK_F10, 0},        {"CtrlX", 'X', 0x18},
    {"CtrlC", 'C', 0x03},     {"Shift", VK_SHIFT, 0},
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "console_driver: %s\n", why.c_str());
    std::fflush(stderr);
    if (reader.hProcess != nullptr) TerminateProcess(reader.hProcess, 99);
    ExitProcess(1);
}

HANDLE console_input() {
    static HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    return input;
}

void write_records(const INPUT_RECORD* records, DWORD count) {
    DWORD written = 0;
    if (WriteConsoleInputW(console_input(), records, count, &written) == 0 || written != count)
        fail("WriteConsoleInputW failed");
}

void press(WORD vk, WCHAR ch, DWORD state) {
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
        records[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        key.bKeyDown = i == 0 ? TRUE : FALSE;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = vk;
        key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        key.uChar.UnicodeChar = ch;
        key.dwControlKeyState = state;
    }
    write_records(records, 2);
}

void mouse(COORD at, DWORD flags, DWORD buttons) {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition = at;
    record.Event.MouseEvent.dwEventFlags = flags;
    record.Event.MouseEvent.dwButtonState = buttons;
    write_records(&record, 1);
}

ScreenBytes read_screen(HANDLE buffer) {
    CHAR_INFO cells[kScreenCells];
    SMALL_RECT region{0, 0, kScreenColumns - 1, kScreenRows - 1};
    ScreenBytes screen(kScreenBytes, 0);
    if (ReadConsoleOutputW(buffer, cells, COORD{kScreenColumns, kScreenRows}, COORD{0, 0}, &region) == 0)
        return {};
    for (int i = 0; i < kScreenCells; ++i) {
        const int byte = codepage_from_unicode(cells[i].Char.UnicodeChar);
        screen[2 * static_cast<size_t>(i)] = static_cast<uint8_t>(byte >= 0 ? byte : '?');
        screen[2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(cells[i].Attributes & 0xFF);
    }
    return screen;
}

// The screen the reader shows now: the console's active buffer.
ScreenBytes active_screen() {
    HANDLE buffer = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) return {};
    ScreenBytes screen = read_screen(buffer);
    CloseHandle(buffer);
    return screen;
}

ScreenBytes golden(const std::string& name) {
    const std::string path = golden_dir + "/" + name + ".golden";
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ScreenBytes screen;
    std::string error;
    if (golden_parse(text, screen, error) == 0) fail(path + ": " + error);
    return screen;
}

void shot(const std::string& name) {
    const ScreenBytes expected = golden(name);
    const ULONGLONG end = GetTickCount64() + kShotTimeoutMs;
    ScreenBytes shown;
    while (GetTickCount64() < end) {
        shown = active_screen();
        if (shown == expected) return;
        Sleep(kPollMs);
    }
    fail("screen " + name + " never shown; the last screen:\n" +
         (shown.empty() ? std::string("(unreadable)") : golden_format(shown)) + "expected:\n" +
         golden_format(expected));
}

// The window first where it shrinks, as a buffer is never smaller than its window.
void resize(SHORT columns, SHORT rows) {
    HANDLE buffer = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    const BOOL shrunk = SetConsoleWindowInfo(buffer, TRUE, &window);
    const BOOL sized = SetConsoleScreenBufferSize(buffer, COORD{columns, rows});
    if (shrunk == 0) SetConsoleWindowInfo(buffer, TRUE, &window);
    CloseHandle(buffer);
    if (sized == 0)
        fail("the screen buffer cannot be made " + std::to_string(columns) + "x" + std::to_string(rows));
}

void holds(int row, int column, const std::string& text) {
    const ULONGLONG end = GetTickCount64() + kShotTimeoutMs;
    ScreenBytes shown;
    while (GetTickCount64() < end) {
        shown = active_screen();
        bool all = !shown.empty() && column >= 1 &&
                   column - 1 + static_cast<int>(text.size()) <= kScreenColumns && row >= 1 &&
                   row <= kScreenRows;
        for (size_t i = 0; all && i < text.size(); ++i)
            all = shown[2 * static_cast<size_t>((row - 1) * kScreenColumns + column - 1 +
                                                static_cast<int>(i))] == static_cast<uint8_t>(text[i]);
        if (all) return;
        Sleep(kPollMs);
    }
    fail("\"" + text + "\" never shown at row " + std::to_string(row) + ", column " + std::to_string(column) +
         "; the last screen:\n" + (shown.empty() ? std::string("(unreadable)") : golden_format(shown)));
}

void says(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                                        static_cast<int>(text.size()), wide.data(),
                                                        static_cast<int>(wide.size()))));
    if (wide.empty()) fail("says: no UTF-8 text");
    CHAR_INFO cells[kScreenCells];
    SMALL_RECT region{0, 0, kScreenColumns - 1, kScreenRows - 1};
    if (ReadConsoleOutputW(GetStdHandle(STD_OUTPUT_HANDLE), cells, COORD{kScreenColumns, kScreenRows},
                           COORD{0, 0}, &region) == 0)
        fail("this console's buffer cannot be read");
    std::string rows;
    for (int row = 0; row < kScreenRows; ++row) {
        std::wstring shown;
        for (int column = 0; column < kScreenColumns; ++column)
            shown += cells[row * kScreenColumns + column].Char.UnicodeChar;
        if (shown.compare(0, wide.size(), wide) == 0) return;
        std::string ascii;
        for (const wchar_t c : shown) ascii += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
        rows += ascii + "\n";
    }
    fail("no row starts with \"" + text + "\"; this console holds (other than ASCII as ?):\n" + rows);
}

void wait_exit(DWORD status) {
    if (WaitForSingleObject(reader.hProcess, kShotTimeoutMs) != WAIT_OBJECT_0) fail("the reader did not end");
    DWORD code = 0;
    GetExitCodeProcess(reader.hProcess, &code);
    if (code != status) fail("exit status " + std::to_string(code) + ", expected " + std::to_string(status));
}

bool visible(uint8_t ch) { return ch != 0x00 && ch != 0x20 && ch != 0xFF; }

// The cells of shown that the final rows of expected cover, as they are in
// expected; the rest as shown has them. What lay under them before the
// reader started is not the reader's.
ScreenBytes final_cells(const ScreenBytes& shown, const ScreenBytes& expected) {
    ScreenBytes out = shown;
    for (int row = 0; row < kScreenRows; ++row) {
        int length = 0;
        for (int c = 0; c < kScreenColumns; ++c)
            if (visible(expected[2 * static_cast<size_t>(row * kScreenColumns + c)])) length = c + 1;
        for (int c = 0; c < length; ++c)
            for (size_t b = 0; b < 2; ++b) {
                const size_t i = 2 * static_cast<size_t>(row * kScreenColumns + c) + b;
                out[i] = expected[i];
            }
    }
    return out;
}

void final_screen(const std::string& name) {
    const ScreenBytes expected = golden(name);
    const ScreenBytes shown = read_screen(GetStdHandle(STD_OUTPUT_HANDLE));
    if (shown.empty() || final_cells(shown, expected) != shown)
        fail("this console after the reader is not " + name + ":\n" + golden_format(shown) + "expected:\n" +
             golden_format(expected));
}

void key_step(std::istringstream& words) {
    std::string name;
    words >> name;
    DWORD state = 0;
    for (std::string modifier; words >> modifier;) {
        if (modifier == "shift") state |= SHIFT_PRESSED;
        if (modifier == "ctrl") state |= LEFT_CTRL_PRESSED;
        if (modifier == "alt") state |= LEFT_ALT_PRESSED;
    }
    for (const NamedKey& key : kKeys) {
        if (name == key.name) {
            press(key.vk, key.ch, state);
            return;
        }
    }
    fail("no key named " + name);
}

// The UTF-16 units of UTF-8 text.
std::wstring wide(const std::string& text) {
    std::wstring out(text.size(), L'\0');
    out.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                                       static_cast<int>(text.size()), out.data(),
                                                       static_cast<int>(out.size()))));
    return out;
}

void run_step(const ScenarioStep& step) {
    std::istringstream words(step.arg);
    const std::string& verb = step.verb;
    if (verb == "key") {
        key_step(words);
    } else if (verb == "together") {
        for (std::string name; words >> name;) {
            std::istringstream one(name);
            key_step(one);
        }
    } else if (verb == "text" || verb == "typed") {
        const std::wstring text = wide(step.arg);
        if (text.empty() && !step.arg.empty()) fail("no UTF-8 text: " + step.arg);
        for (const wchar_t c : text) press(0, c, 0);
    } else if (verb == "wheel") {
        if (step.arg != "up" && step.arg != "down") fail("wheel up or down, not " + step.arg);
        mouse(COORD{40, 12}, MOUSE_WHEELED,
              static_cast<DWORD>(static_cast<WORD>(step.arg == "up" ? 120 : -120)) << 16);
    } else if (verb == "golden" || verb == "message") {
        shot(step.arg);
    } else if (verb == "exit") {
        DWORD status = 0;
        words >> status;
        wait_exit(status);
    } else if (verb == "break") {
        if (GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, reader.dwProcessId) == 0)
            fail("GenerateConsoleCtrlEvent failed");
    } else if (verb == "size") {
        SHORT columns = 0;
        SHORT rows = 0;
        words >> columns >> rows;
        resize(columns, rows);
    } else if (verb == "holds") {
        int row = 0;
        int column = 0;
        words >> row >> column;
        std::string text;
        std::getline(words, text);
        holds(row, column, text.empty() ? text : text.substr(1));
    } else if (verb == "printed") {
        const char* path = std::getenv("ZOQDOX_PRINT_OUTPUT");
        if (path == nullptr) fail("ZOQDOX_PRINT_OUTPUT is not set");
        const ULONGLONG end = GetTickCount64() + kShotTimeoutMs;
        for (;;) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (GetFileAttributesExA(path, GetFileExInfoStandard, &data) != 0 &&
                (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0))
                break;
            if (GetTickCount64() >= end) fail(std::string("nothing printed to ") + path);
            Sleep(kPollMs);
        }
    } else if (verb == "modes") {
        DWORD mode = 0;
        GetConsoleMode(console_input(), &mode);
        if (mode != input_mode_before)
            fail("input mode " + std::to_string(mode) + ", before the reader " +
                 std::to_string(input_mode_before));
    } else if (verb == "says") {
        says(step.arg);
    } else if (verb == "final") {
        final_screen(step.arg);
    } else {
        fail("line " + std::to_string(step.line) + ": the console has no step \"" + verb + "\"");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: console_driver GOLDEN_DIR SCRIPT READER [ARGUMENT...]\n");
        return 2;
    }
    golden_dir = argv[1];
    Scenario script;
    std::string error;
    if (scenario_read(argv[2], script, error) == 0) fail(error);
    if (scenario_on_face(script, "windows") == 0)
        fail(script.name + " is not a scenario of the Windows face");
    // The console's characters are read back as bytes of the reader's code page.
    if (codepage_use(script.code_page) == 0)
        fail(script.name + ": no code page " + std::to_string(script.code_page));
    std::string command;
    for (int i = 3; i < argc; ++i) command += std::string(i > 3 ? " " : "") + "\"" + argv[i] + "\"";
    GetConsoleMode(console_input(), &input_mode_before);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &reader) == 0)
        fail("cannot start " + command);
    for (const ScenarioStep& step : script.steps) run_step(step);
    DWORD code = 0;
    if (GetExitCodeProcess(reader.hProcess, &code) != 0 && code == STILL_ACTIVE)
        fail("the reader is still running");
    return 0;
}
