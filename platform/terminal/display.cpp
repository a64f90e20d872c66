// Page 0 on the terminal. The frame writer keeps what the terminal shows and
// builds each frame from what changed; a frame is queued as one piece. A
// rectangle move of whole rows (backend_scrolled) is passed on to it, so that
// the rows that only moved go out as a terminal scroll. A frame goes only
// when the output is ready for it (see output.cpp).
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/identity.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/charset.h"
#include "platform/terminal/console_font.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/size_hold.h"
#include "platform/terminal/terminfo.h"

namespace {

FrameWriter writer;
std::string bytes;  // kept, so that a frame does not allocate
bool started = false;
bool behind = false;  // page 0 may differ from what was sent: a frame held or sent in part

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

// "TITLE needs 80x25." on a terminal of columns: the title cut, between
// characters, where the whole line would not fit, so the size stays on the
// line; on a terminal too narrow for the size alone, the whole line, wrapped.
std::string size_needed_line(int columns) {
    char needs[32];
    std::snprintf(needs, sizeof needs, " needs %dx%d.", kScreenColumns, kScreenRows);
    const int room = columns - static_cast<int>(std::strlen(needs));
    std::string line;
    int characters = 0;
    for (const char* p = kIdentityTitle; *p != '\0'; ++p) {
        const bool starts_character = (static_cast<unsigned char>(*p) & 0xC0) != 0x80;  // UTF-8
        if (starts_character && room > 0 && ++characters > room) break;
        line += *p;
    }
    return line + needs;
}

}  // namespace

void display_start() {
    int rows = 0;
    int columns = 0;
    terminal_size(&rows, &columns);
    bytes.reserve(16384);
    // On a virtual console, only what its font can draw.
    std::vector<char32_t> font;
    if (console_font_read(STDOUT_FILENO, &font)) writer.set_font(std::move(font));
    // A locale of another character set than UTF-8 or ASCII: its own bytes,
    // and the terminal's line-drawing set for the box edges it lacks.
    const std::string codeset = charset_of_locale();
    if (!charset_draws_utf8(codeset)) {
        const TerminfoEntry& t = terminfo_entry();
        writer.set_charset(charset_glyphs(codeset, t.acsc, t.smacs, t.rmacs));
    }
    writer.load(rows, columns);
    started = true;
}

int display_fits() { return writer.fits() ? 1 : 0; }

int display_rows() { return writer.rows(); }

void display_sync() {
    if (!started) return;
    if (!writer.fits()) {
        behind = false;  // once it fits, everything is drawn anyway
        display_show_size_message();
        return;
    }
    // A frame held back now goes with the changes that follow it, compared
    // with what the terminal was sent.
    if (output_ready() == 0) {
        behind = true;
        return;
    }
    const bool visible = con_cursor_shape() == kCursorNormal;
    bytes.clear();
    behind = writer.frame(vmem_page0(), visible ? con_cursor_row() - 1 : -1,
                          visible ? con_cursor_column() - 1 : -1, &bytes, output_frame_budget()) == 0;
    if (!bytes.empty()) output_write_frame(&bytes);
}

int display_behind() { return behind ? 1 : 0; }

void display_sync_whole() {
    if (!started || !writer.fits()) return;
    const bool visible = con_cursor_shape() == kCursorNormal;
    bytes.clear();
    writer.frame(vmem_page0(), visible ? con_cursor_row() - 1 : -1, visible ? con_cursor_column() - 1 : -1,
                 &bytes);
    terminal_write(bytes);
    behind = false;
}

void display_show_size_message() {
    const std::string needed = size_needed_line(writer.columns());
    char size[64];
    std::snprintf(size, sizeof size, "This terminal is %dx%d.", writer.columns(), writer.rows());
    const char* const lines[] = {needed.c_str(), size, "Please make it larger.",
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
