// What the reader leaves behind when it ends, seen from the console it ran
// in. This program writes lines into its console's own buffer and sets the
// console's size, cursor and title, holds that buffer by a handle bound to
// it (CONOUT$ opened now: the standard output handle follows whichever
// buffer is active), runs the reader in the same console, types its keys
// and, after the reader, reads that buffer back.
//
// Usage: exit_check GOLDEN_DIR READER CASE [NAME]
//   end     Esc, then a key on the closing screen: status 0; the lines
//           written before are still there with the farewell (GOLDEN_DIR/
//           farewell.golden) under them, the cursor under the farewell, and
//           the buffer is the active one again, of its size, window, cursor
//           shape, colour and mode, with the input mode and the (empty)
//           title it had
//   interrupt  Ctrl-C sent to the console's programs on the menu: the
//           status of an interrupted program; the same, with nothing written
//           under the lines and the cursor where it stood
//   held    NAME (the build's export name) held open by this program, as
//           another program holds a file it reads, while the menu exports:
//           the fatal exit (255) and its message under the lines, the console
//           given back the same, the held file's bytes untouched, and the
//           reader's standard error names the file and the reason
//   export  the menu's export: a file of exactly NAME (UTF-8) appears
// Status 0 when every check passed, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "tests/support/golden_format.h"

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr DWORD kPollMs = 15;
constexpr DWORD kInterrupted = 0xC000013AUL;  // STATUS_CONTROL_C_EXIT
const wchar_t* const kBefore[] = {L"Written before the reader, line one", L"and line two, in yellow"};
constexpr WORD kBeforeColour = 0x0E;
constexpr WORD kConsoleColour = 0x07;
constexpr COORD kConsoleSize{100, 60};  // a buffer larger than the window, which the reader's 80x25 is not
constexpr DWORD kCursorShape = 50;

PROCESS_INFORMATION reader{};
std::string golden_dir;
HANDLE original = INVALID_HANDLE_VALUE;  // this console's own buffer, bound to it
int failures = 0;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "exit_check: %s\n", why.c_str());
    std::fflush(stderr);
    if (reader.hProcess != nullptr) TerminateProcess(reader.hProcess, 99);
    ExitProcess(1);
}

void check(bool good, const std::string& what) {
    if (good) return;
    std::fprintf(stderr, "exit_check: %s\n", what.c_str());
    ++failures;
}

std::string utf8(const std::wstring& wide) {
    std::string out(wide.size() * 4 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), static_cast<int>(out.size()),
                                      nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

HANDLE open_console(const wchar_t* name, bool inheritable) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, inheritable ? TRUE : FALSE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                       OPEN_EXISTING, 0, nullptr);
}

HANDLE console_input() {
    static HANDLE input = open_console(L"CONIN$", false);
    return input;
}

void press(WORD vk, WCHAR ch) {
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
        records[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        key.bKeyDown = i == 0 ? TRUE : FALSE;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = vk;
        key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        key.uChar.UnicodeChar = ch;
    }
    DWORD written = 0;
    if (WriteConsoleInputW(console_input(), records, 2, &written) == 0 || written != 2)
        fail("WriteConsoleInputW failed");
}

// The top 80x25 cells of buffer, as code page 437 bytes and attributes.
ScreenBytes read_screen(HANDLE buffer) {
    CHAR_INFO cells[kScreenCells];
    SMALL_RECT region{0, 0, kScreenColumns - 1, kScreenRows - 1};
    if (ReadConsoleOutputW(buffer, cells, COORD{kScreenColumns, kScreenRows}, COORD{0, 0}, &region) == 0)
        return {};
    ScreenBytes screen(kScreenBytes, 0);
    for (int i = 0; i < kScreenCells; ++i) {
        const int byte = codepage_from_unicode(cells[i].Char.UnicodeChar);
        screen[2 * static_cast<size_t>(i)] = static_cast<uint8_t>(byte >= 0 ? byte : '?');
        screen[2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(cells[i].Attributes & 0xFF);
    }
    return screen;
}

// What the console shows now: its active buffer, through a handle opened now.
ScreenBytes active_screen() {
    HANDLE buffer = open_console(L"CONOUT$", false);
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

void wait_for(const std::string& name) {
    const ScreenBytes expected = golden(name);
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    ScreenBytes shown;
    while (GetTickCount64() < end) {
        shown = active_screen();
        if (shown == expected) return;
        Sleep(kPollMs);
    }
    fail("screen " + name + " never shown; the last screen:\n" +
         (shown.empty() ? std::string("(unreadable)") : golden_format(shown)));
}

// Waits until a row of the active screen holds text (ASCII).
void wait_for_text(const std::string& text) {
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    ScreenBytes shown;
    while (GetTickCount64() < end) {
        shown = active_screen();
        const std::string glyphs(shown.begin(), shown.end());
        for (int row = 0; row < kScreenRows && !shown.empty(); ++row) {
            std::string line;
            for (int c = 0; c < kScreenColumns; ++c)
                line += glyphs[2 * static_cast<size_t>(row * kScreenColumns + c)];
            if (line.find(text) != std::string::npos) return;
        }
        Sleep(kPollMs);
    }
    fail("\"" + text + "\" never shown; the last screen:\n" +
         (shown.empty() ? std::string("(unreadable)") : golden_format(shown)));
}

void start_reader(const std::string& path, DWORD flags, HANDLE error_output) {
    std::string command = "\"" + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    if (error_output != nullptr) {
        input = open_console(L"CONIN$", true);
        output = open_console(L"CONOUT$", true);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = error_output;
    }
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, error_output != nullptr ? TRUE : FALSE,
                       flags, nullptr, nullptr, &startup, &reader) == 0)
        fail("cannot start " + command);
    if (error_output != nullptr) {
        CloseHandle(input);
        CloseHandle(output);
    }
}

void wait_exit(DWORD status) {
    if (WaitForSingleObject(reader.hProcess, kWaitMs) != WAIT_OBJECT_0) fail("the reader did not end");
    DWORD code = 0;
    GetExitCodeProcess(reader.hProcess, &code);
    if (code != status) fail("exit status " + std::to_string(code) + ", expected " + std::to_string(status));
}

// ---- The console before and after ------------------------------------------

struct ConsoleState {
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    CONSOLE_CURSOR_INFO cursor{};
    DWORD output_mode = 0;
    DWORD input_mode = 0;
    std::wstring title;
};

ConsoleState state_now() {
    ConsoleState s;
    if (GetConsoleScreenBufferInfo(original, &s.buffer) == 0) fail("the console's buffer cannot be read");
    GetConsoleCursorInfo(original, &s.cursor);
    GetConsoleMode(original, &s.output_mode);
    GetConsoleMode(console_input(), &s.input_mode);
    wchar_t title[1024] = {};
    if (GetConsoleTitleW(title, 1024) == 0) title[0] = L'\0';
    s.title = title;
    return s;
}

std::string size_text(COORD size) { return std::to_string(size.X) + "x" + std::to_string(size.Y); }

std::string window_text(const SMALL_RECT& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

std::string place_text(COORD at) {
    return "row " + std::to_string(at.Y) + ", column " + std::to_string(at.X);
}

// The console as a user leaves it before a program: lines written in a
// colour of their own, a buffer larger than the reader's, a cursor of
// another shape, no title.
ConsoleState prepare() {
    original = open_console(L"CONOUT$", false);
    if (original == INVALID_HANDLE_VALUE) fail("CONOUT$ cannot be opened");
    SetConsoleScreenBufferSize(original, kConsoleSize);
    const CONSOLE_CURSOR_INFO cursor{kCursorShape, TRUE};
    SetConsoleCursorInfo(original, &cursor);
    SetConsoleTitleW(L"");
    DWORD done = 0;
    for (size_t i = 0; i < std::size(kBefore); ++i) {
        SetConsoleTextAttribute(original, i == 1 ? kBeforeColour : kConsoleColour);
        WriteConsoleW(original, kBefore[i], static_cast<DWORD>(wcslen(kBefore[i])), &done, nullptr);
        SetConsoleTextAttribute(original, kConsoleColour);
        WriteConsoleW(original, L"\r\n", 2, &done, nullptr);
    }
    const ConsoleState before = state_now();
    if (before.buffer.dwSize.X != kConsoleSize.X || before.buffer.dwSize.Y != kConsoleSize.Y)
        fail("this console's buffer cannot be made " + size_text(kConsoleSize));
    return before;
}

// The lines written before are in the original buffer, in their colours.
void check_lines_before(const ScreenBytes& shown) {
    for (size_t i = 0; i < std::size(kBefore); ++i) {
        const std::wstring line = kBefore[i];
        bool same = true;
        for (size_t c = 0; c < line.size(); ++c) {
            const size_t at = 2 * (i * kScreenColumns + c);
            same = same && shown[at] == static_cast<uint8_t>(line[c]) &&
                   shown[at + 1] == (i == 1 ? kBeforeColour : kConsoleColour);
        }
        check(same, "row " + std::to_string(i + 1) + " of the console is no longer \"" + utf8(line) +
                        "\":\n" + golden_format(shown));
    }
}

// The visible cells of the farewell's rows, from row `first` (0-based) on.
// Returns how many rows it has.
int check_farewell(const ScreenBytes& shown, int first) {
    const ScreenBytes farewell = golden("farewell");
    int last = 0;
    bool same = true;
    for (int row = 0; row < kScreenRows; ++row) {
        int length = 0;
        for (int c = 0; c < kScreenColumns; ++c) {
            const uint8_t glyph = farewell[2 * static_cast<size_t>(row * kScreenColumns + c)];
            if (glyph != 0x00 && glyph != 0x20 && glyph != 0xFF) length = c + 1;
        }
        if (length == 0) continue;
        last = row + 1;
        for (int i = 0; i < 2 * length; ++i) {
            const size_t at = 2 * static_cast<size_t>(row * kScreenColumns) + static_cast<size_t>(i);
            same = same && first + row < kScreenRows &&
                   shown[at + 2 * static_cast<size_t>(first * kScreenColumns)] == farewell[at];
        }
    }
    check(same, "the farewell is not under the lines written before:\n" + golden_format(shown));
    return last;
}

// The original buffer is the active one: a cell written through a handle
// opened now, which binds to the active buffer, is read back through it.
void check_active() {
    HANDLE now = open_console(L"CONOUT$", false);
    const COORD cell{kScreenColumns - 1, kScreenRows - 1};
    DWORD done = 0;
    WriteConsoleOutputCharacterW(now, L"#", 1, cell, &done);
    CloseHandle(now);
    wchar_t back = 0;
    ReadConsoleOutputCharacterW(original, &back, 1, cell, &done);
    check(back == L'#', "the console's own buffer is not the active one after the reader");
    WriteConsoleOutputCharacterW(original, L" ", 1, cell, &done);
}

void check_given_back(const ConsoleState& before, COORD cursor_at) {
    const ConsoleState after = state_now();
    const CONSOLE_SCREEN_BUFFER_INFO& was = before.buffer;
    const CONSOLE_SCREEN_BUFFER_INFO& is = after.buffer;
    check(is.dwSize.X == was.dwSize.X && is.dwSize.Y == was.dwSize.Y,
          "buffer " + size_text(is.dwSize) + ", before the reader " + size_text(was.dwSize));
    check(is.srWindow.Left == was.srWindow.Left && is.srWindow.Top == was.srWindow.Top &&
              is.srWindow.Right == was.srWindow.Right && is.srWindow.Bottom == was.srWindow.Bottom,
          "window " + window_text(is.srWindow) + ", before the reader " + window_text(was.srWindow));
    check(is.dwCursorPosition.X == cursor_at.X && is.dwCursorPosition.Y == cursor_at.Y,
          "cursor at " + place_text(is.dwCursorPosition) + ", expected " + place_text(cursor_at));
    check(is.wAttributes == was.wAttributes, "colour " + std::to_string(is.wAttributes) +
                                                 ", before the reader " + std::to_string(was.wAttributes));
    check(after.cursor.bVisible == before.cursor.bVisible && after.cursor.dwSize == before.cursor.dwSize,
          "cursor " + std::string(after.cursor.bVisible != 0 ? "shown" : "hidden") + " at size " +
              std::to_string(after.cursor.dwSize) + ", before the reader shown at size " +
              std::to_string(before.cursor.dwSize));
    check(after.output_mode == before.output_mode, "output mode " + std::to_string(after.output_mode) +
                                                       ", before the reader " +
                                                       std::to_string(before.output_mode));
    check(after.input_mode == before.input_mode, "input mode " + std::to_string(after.input_mode) +
                                                     ", before the reader " +
                                                     std::to_string(before.input_mode));
    check(after.title == before.title,
          "title \"" + utf8(after.title) + "\", before the reader \"" + utf8(before.title) + "\"");
    check_active();
}

// ---- The cases -------------------------------------------------------------

void run_end(const std::string& path) {
    const ConsoleState before = prepare();
    start_reader(path, 0, nullptr);
    wait_for("menu");
    press(VK_ESCAPE, 0x1B);
    wait_for("closing");
    press(VK_F1, 0);
    wait_exit(0);
    const ScreenBytes shown = read_screen(original);
    if (shown.empty()) fail("the console's own buffer cannot be read");
    check_lines_before(shown);
    const SHORT first = static_cast<SHORT>(std::size(kBefore));
    const int rows = check_farewell(shown, first);
    check_given_back(before, COORD{0, static_cast<SHORT>(first + rows)});
}

void run_interrupt(const std::string& path) {
    const ConsoleState before = prepare();
    SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);  // the event reaches this program too
    start_reader(path, 0, nullptr);
    wait_for("menu");
    if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) == 0)
        fail("GenerateConsoleCtrlEvent failed: error " + std::to_string(GetLastError()));
    wait_exit(kInterrupted);
    const ScreenBytes shown = read_screen(original);
    if (shown.empty()) fail("the console's own buffer cannot be read");
    check_lines_before(shown);
    check_given_back(before, before.buffer.dwCursorPosition);
}

std::wstring wide(const std::string& text) {
    std::wstring out(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

// The menu's export: Down, Enter; the box reaches its end.
void export_from_menu() {
    wait_for("menu");
    press(VK_DOWN, 0);
    press(VK_RETURN, '\r');
}

void run_held(const std::string& path, const std::string& name) {
    const std::string kept = "another program's file\r\n";
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    if (file == INVALID_HANDLE_VALUE ||
        WriteFile(file, kept.data(), static_cast<DWORD>(kept.size()), &done, nullptr) == 0)
        fail("cannot write " + name);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE errors_read = nullptr;
    HANDLE errors_write = nullptr;
    if (CreatePipe(&errors_read, &errors_write, &inherited, 0) == 0) fail("CreatePipe failed");
    SetHandleInformation(errors_read, HANDLE_FLAG_INHERIT, 0);
    const ConsoleState before = prepare();
    start_reader(path, 0, errors_write);
    CloseHandle(errors_write);
    export_from_menu();
    wait_exit(255);
    const ScreenBytes shown = read_screen(original);
    if (shown.empty()) fail("the console's own buffer cannot be read");
    check_lines_before(shown);
    const SHORT fatal_row = static_cast<SHORT>(std::size(kBefore));
    std::string message;
    for (int c = 0; c < kScreenColumns; ++c)
        message += static_cast<char>(shown[2 * static_cast<size_t>(fatal_row * kScreenColumns + c)]);
    check(message.rfind("ERROR: Could not create ", 0) == 0,
          "the fatal message is not under the lines written before:\n" + golden_format(shown));
    check_given_back(before, COORD{0, static_cast<SHORT>(fatal_row + 1)});
    std::string errors;
    char chunk[512];
    while (ReadFile(errors_read, chunk, sizeof chunk, &done, nullptr) != 0 && done > 0)
        errors.append(chunk, done);
    const std::string said = "could not create " + name + ": ";
    const size_t at = errors.find(said);
    check(at != std::string::npos && errors.size() > at + said.size() + 1 && errors[at + said.size()] != '\n',
          "the reader's standard error does not give the reason: \"" + errors + "\"");
    std::string bytes(kept.size() + 1, '\0');
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    bytes.resize(done);
    check(bytes == kept, "the held file was changed: \"" + bytes + "\"");
    CloseHandle(file);
    DeleteFileW(wide(name).c_str());
}

void run_export(const std::string& path, const std::string& name) {
    DeleteFileW(wide(name).c_str());
    prepare();
    start_reader(path, 0, nullptr);
    export_from_menu();
    wait_for_text("Created in current dir.");
    press(0, 'x');
    press(VK_ESCAPE, 0x1B);
    wait_for("closing");
    press(0, 'x');
    wait_exit(0);
    check(GetFileAttributesW(wide(name).c_str()) != INVALID_FILE_ATTRIBUTES, "no file named " + name);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: exit_check GOLDEN_DIR READER end|interrupt|held|export [NAME]\n");
        return 2;
    }
    golden_dir = utf8(argv[1]);
    const std::string path = utf8(argv[2]);
    const std::string which = utf8(argv[3]);
    const std::string name = argc > 4 ? utf8(argv[4]) : "";
    if (which == "end")
        run_end(path);
    else if (which == "interrupt")
        run_interrupt(path);
    else if (which == "held" && !name.empty())
        run_held(path, name);
    else if (which == "export" && !name.empty())
        run_export(path, name);
    else
        fail("unknown case " + which);
    return failures == 0 ? 0 : 1;
}
