// Page 0 on the terminal. The frame writer keeps what the terminal shows and
// builds each frame from what changed; a frame leaves in one write. A
// rectangle move of whole rows (backend_scrolled) is passed on to it, so that
// the rows that only moved go out as a terminal scroll.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "identity.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/size_hold.h"
#include "platform/terminal/terminfo.h"

namespace {

FrameWriter writer;
std::string bytes;  // kept, so that a frame does not allocate
bool started = false;

void terminal_size(int* rows, int* columns) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        *rows = size.ws_row;
        *columns = size.ws_col;
        return;
    }
    const TerminfoEntry& t = terminfo_entry();
    *rows = t.default_rows > 0 ? t.default_rows : 24;
    *columns = t.default_columns > 0 ? t.default_columns : 80;
}

}  // namespace

void display_start() {
    int rows = 0;
    int columns = 0;
    terminal_size(&rows, &columns);
    bytes.reserve(16384);
    writer.load(rows, columns);
    started = true;
}

int display_fits() { return writer.fits() ? 1 : 0; }

int display_rows() { return writer.rows(); }

void display_sync() {
    if (!started) return;
    if (!writer.fits()) {
        display_show_size_message();
        return;
    }
    const bool visible = con_cursor_shape() == kCursorNormal;
    bytes.clear();
    writer.frame(vmem_page0(), visible ? con_cursor_row() - 1 : -1, visible ? con_cursor_column() - 1 : -1,
                 &bytes);
    terminal_write(bytes);
}

void display_show_size_message() {
    char sizes[2][160];
    std::snprintf(sizes[0], sizeof sizes[0], "%s needs %dx%d.", kIdentityTitle, kScreenColumns, kScreenRows);
    std::snprintf(sizes[1], sizeof sizes[1], "This terminal is %dx%d.", writer.columns(), writer.rows());
    const char* const lines[] = {sizes[0], sizes[1], "Please make it larger.",
                                 "Press Esc, q, Ctrl-C or Ctrl-X to leave."};
    bytes.clear();
    writer.message(lines, 4, &bytes);
    terminal_write(bytes);
}

void display_ask_to_grow() {
    terminal_write(size_hold_request([](const char* name) -> const char* { return std::getenv(name); },
                                     writer.rows(), writer.columns(), kScreenRows, kScreenColumns));
}

void display_resize() {
    int rows = 0;
    int columns = 0;
    terminal_size(&rows, &columns);
    writer.set_size(rows, columns);
}

// ---- The platform hook ---------------------------------------------------------

void backend_scrolled(int top, int bottom, int dy) {
    if (started && writer.fits()) writer.scrolled(top - 1, bottom - 1, dy);
}
