// Page 0 on the console: the cells that changed since the last frame, as one
// rectangle in one WriteConsoleOutputW call, then the cursor. While the
// window is smaller than the screen it shows the size message instead.
#include <cstdio>
#include <string>

#include "platform/identity.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/windows/backend.h"
#include "platform/windows/console_frame.h"

namespace {

constexpr DWORD kCursorSize = 15;  // per cent of the cell: the PC's underline cursor

struct Display {
    ConsoleFrame frame;
    SHORT left = 0;  // the window's top left in the buffer
    SHORT top = 0;
    int columns = 0;  // the window's size
    int rows = 0;
    int cursor_shape = -1;  // as last set; -1 before the first frame
    COORD cursor{-1, -1};
    std::string message;  // the size message shown, "" when none
};

Display display;

void read_size() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(console_output(), &info) == 0) return;
    display.left = info.srWindow.Left;
    display.top = info.srWindow.Top;
    display.columns = info.srWindow.Right - info.srWindow.Left + 1;
    display.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
}

void show_cursor() {
    const int shape = con_cursor_shape();
    if (shape != display.cursor_shape) {
        const CONSOLE_CURSOR_INFO info{kCursorSize, shape == kCursorNormal ? TRUE : FALSE};
        SetConsoleCursorInfo(console_output(), &info);
        display.cursor_shape = shape;
    }
    if (shape != kCursorNormal) return;
    const COORD at{static_cast<SHORT>(display.left + con_cursor_column() - 1),
                   static_cast<SHORT>(display.top + con_cursor_row() - 1)};
    if (at.X == display.cursor.X && at.Y == display.cursor.Y) return;
    SetConsoleCursorPosition(console_output(), at);
    display.cursor = at;
}

}  // namespace

void display_start() {
    display = Display{};
    read_size();
}

int display_fits() { return display.columns >= kScreenColumns && display.rows >= kScreenRows ? 1 : 0; }

void display_sync() {
    if (display_fits() == 0) {
        display_show_size_message();
        return;
    }
    display.message.clear();
    SMALL_RECT changed{};
    if (console_frame_update(&display.frame, vmem_page0(), &changed) == 1) {
        SMALL_RECT region{static_cast<SHORT>(display.left + changed.Left),
                          static_cast<SHORT>(display.top + changed.Top),
                          static_cast<SHORT>(display.left + changed.Right),
                          static_cast<SHORT>(display.top + changed.Bottom)};
        // A write that failed leaves the console unknown: the next frame is whole.
        if (WriteConsoleOutputW(console_output(), display.frame.cells, COORD{kScreenColumns, kScreenRows},
                                COORD{changed.Left, changed.Top}, &region) == 0)
            display.frame.valid = false;
    }
    show_cursor();
}

void display_resize() {
    read_size();
    display.frame.valid = false;
    display.cursor = COORD{-1, -1};
}

void display_show_size_message() {
    char lines[4][160];
    std::snprintf(lines[0], sizeof lines[0], "%s needs %dx%d.", kIdentityTitle, kScreenColumns, kScreenRows);
    std::snprintf(lines[1], sizeof lines[1], "This console is %dx%d.", display.columns, display.rows);
    std::snprintf(lines[2], sizeof lines[2], "Please make it larger.");
    std::snprintf(lines[3], sizeof lines[3], "Press Esc, q, Ctrl-C or Ctrl-X to leave.");
    const std::string message = std::string(lines[0]) + "\n" + lines[1];
    if (message == display.message) return;
    display.message = message;
    display.frame.valid = false;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(console_output(), &info) == 0) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(console_output(), L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(console_output(), 0x07, cells, COORD{0, 0}, &done);
    for (int i = 0; i < 4; ++i) {
        // Each line as wide as the window lets it be, from its top left.
        std::wstring text = console_wide(lines[i]);
        if (display.columns > 0 && text.size() > static_cast<size_t>(display.columns))
            text.resize(static_cast<size_t>(display.columns));
        WriteConsoleOutputCharacterW(console_output(), text.c_str(), static_cast<DWORD>(text.size()),
                                     COORD{display.left, static_cast<SHORT>(display.top + i)}, &done);
    }
    const CONSOLE_CURSOR_INFO hidden{kCursorSize, FALSE};
    SetConsoleCursorInfo(console_output(), &hidden);
    display.cursor_shape = -1;
}

// ---- The platform hook ---------------------------------------------------------

// Only changed cells are written: a moved row is simply a row of changed cells.
void backend_scrolled(int, int, int) {}
