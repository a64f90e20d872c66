// Page 0 of the video memory on the terminal, through curses. `shown` is
// page 0 as it was last put into curses' screen (stdscr); a sync puts in
// only the rows that differ from it and lets curses send only the cells
// that changed. A rectangle move of whole rows (backend_scrolled) is applied
// to stdscr and `shown` alike, so that curses, with idlok, can send it as a
// terminal scroll and the rows that only moved are not redrawn.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "codepage/cp437.h"
#include "platform/platform.h"
#include "platform/terminal/backend.h"

namespace {

constexpr int kRowBytes = kScreenColumns * 2;

struct Display {
    ColourMode mode = ColourMode::kMono;
    uint8_t shown[kScreenBytes] = {};
    bool row_stale[kScreenRows] = {};  // stdscr's row is not what `shown` says
    bool everything = true;            // the next sync redraws the whole terminal
    bool scrolled = false;             // stdscr has been scrolled since the last sync
    int cursor = -1;                   // -1 not yet set, 0 hidden, 1 visible
    int cursor_row = -1;               // where a visible cursor was last placed
    int cursor_column = -1;
};

Display display;

cchar_t cell_glyph(uint8_t ch, uint8_t attribute) {
    const CellColours c = colour_for_attribute(attribute, display.mode);
    attr_t attrs = A_NORMAL;
    if (c.bold) attrs |= A_BOLD;
    if (c.blink) attrs |= A_BLINK;
    short pair = 0;
    if (display.mode == ColourMode::kMono) {
        const MonoLook look = mono_look(attribute);
        if (look.reverse) attrs |= A_REVERSE;
        if (look.underline) attrs |= A_UNDERLINE;
        if (look.hidden) ch = ' ';
    } else {
        pair = colour_pair(c.fg, c.bg, display.mode);
    }
    const wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(ch)), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    return cell;
}

// Writes the row without moving curses' cursor: nothing wraps or scrolls,
// not even at the bottom right corner.
void draw_row(int row, const uint8_t* cells) {
    cchar_t line[kScreenColumns];
    for (int c = 0; c < kScreenColumns; ++c) line[c] = cell_glyph(cells[2 * c], cells[2 * c + 1]);
    mvwadd_wchnstr(stdscr, row, 0, line, kScreenColumns);
}

void set_cursor(int visible) {
    if (visible != display.cursor) {
        curs_set(visible);
        display.cursor = visible;
    }
    leaveok(stdscr, visible == 1 ? FALSE : TRUE);
}

void place_cursor() {
    const int visible = con_cursor_shape() == kCursorNormal ? 1 : 0;
    set_cursor(visible);
    display.cursor_row = visible == 1 ? con_cursor_row() - 1 : -1;
    display.cursor_column = visible == 1 ? con_cursor_column() - 1 : -1;
    if (visible == 1) wmove(stdscr, display.cursor_row, display.cursor_column);
}

bool cursor_moved() {
    if (con_cursor_shape() != kCursorNormal) return display.cursor != 0;
    return display.cursor != 1 || display.cursor_row != con_cursor_row() - 1 ||
           display.cursor_column != con_cursor_column() - 1;
}

void start_colours() {
    if (!has_colors() || start_color() != OK) return;
    display.mode = colour_mode_for(COLORS, COLOR_PAIRS);
    if (display.mode == ColourMode::kColours16) {
        use_default_colors();
        for (int fg = 0; fg < 16; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                init_pair(colour_pair(fg, bg, display.mode), static_cast<short>(fg), static_cast<short>(bg));
    } else if (display.mode == ColourMode::kColours8) {
        // All 64 pairs are needed and pair 0 cannot be set: it becomes black
        // on black by making that the terminal's assumed default.
        assume_default_colors(COLOR_BLACK, COLOR_BLACK);
        for (int fg = 0; fg < 8; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                if (fg != 0 || bg != 0)
                    init_pair(colour_pair(fg, bg, display.mode), static_cast<short>(fg), static_cast<short>(bg));
    }
}

}  // namespace

void display_start() {
    display = Display{};
    start_colours();
    idlok(stdscr, TRUE);
    set_cursor(0);
}

ColourMode display_colour_mode() { return display.mode; }

int display_fits() { return LINES >= kScreenRows && COLS >= kScreenColumns ? 1 : 0; }

void display_sync() {
    if (display_fits() == 0) {
        display_show_size_message();
        return;
    }
    const uint8_t* page = vmem_page0();
    if (display.everything) {
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    // Curses is not asked to update when nothing changed since the last sync:
    // comparing the rows costs little, its update much more.
    bool changed = display.everything || display.scrolled || cursor_moved();
    for (int r = 0; r < kScreenRows; ++r) {
        const uint8_t* row = page + r * kRowBytes;
        uint8_t* shown = display.shown + r * kRowBytes;
        if (!display.everything && !display.row_stale[r] && std::memcmp(row, shown, kRowBytes) == 0) continue;
        draw_row(r, row);
        std::memcpy(shown, row, kRowBytes);
        display.row_stale[r] = false;
        changed = true;
    }
    display.everything = false;
    display.scrolled = false;
    if (!changed) return;
    place_cursor();
    wnoutrefresh(stdscr);
    doupdate();
}

void display_show_size_message() {
    char sizes[2][48];
    std::snprintf(sizes[0], sizeof sizes[0], "ZOQ-DoX needs %dx%d.", kScreenColumns, kScreenRows);
    std::snprintf(sizes[1], sizeof sizes[1], "This terminal is %dx%d.", COLS, LINES);
    const char* lines[] = {sizes[0], sizes[1], "Please make it larger."};
    const CellColours grey = colour_for_attribute(0x07, display.mode);
    werase(stdscr);
    if (display.mode != ColourMode::kMono) wattr_set(stdscr, A_NORMAL, colour_pair(grey.fg, grey.bg, display.mode), nullptr);
    for (int i = 0; i < 3 && i < LINES; ++i) mvwaddnstr(stdscr, i, 0, lines[i], COLS);
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    set_cursor(0);
    display.everything = true;
    wnoutrefresh(stdscr);
    doupdate();
}

void display_resize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    display.everything = true;
}

void display_invalidate() { display.everything = true; }

// ---- The platform hook ---------------------------------------------------------

void backend_scrolled(int top, int bottom, int dy) {
    if (display.everything || display_fits() == 0 || top < 1 || bottom > kScreenRows || top >= bottom) return;
    display.scrolled = true;
    scrollok(stdscr, TRUE);
    wsetscrreg(stdscr, top - 1, bottom - 1);
    wscrl(stdscr, dy < 0 ? 1 : -1);
    wsetscrreg(stdscr, 0, LINES - 1);
    scrollok(stdscr, FALSE);
    // `shown` follows: the rows move, the row that came in is stale.
    const int first = top - 1;
    const int count = bottom - top;  // rows that keep content
    uint8_t* base = display.shown + first * kRowBytes;
    bool* stale = display.row_stale + first;
    if (dy < 0) {
        std::memmove(base, base + kRowBytes, static_cast<size_t>(count * kRowBytes));
        std::memmove(stale, stale + 1, static_cast<size_t>(count));
        stale[count] = true;
    } else {
        std::memmove(base + kRowBytes, base, static_cast<size_t>(count * kRowBytes));
        std::memmove(stale + 1, stale, static_cast<size_t>(count));
        stale[0] = true;
    }
}
