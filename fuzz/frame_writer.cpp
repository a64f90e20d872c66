// The frame writer under any sequence of screen changes, on several real
// terminfo entries and terminal sizes, its bytes read by libvterm. Input: a
// byte choosing the entry, one choosing the size, then operations, each a
// byte and its arguments: cells, text rows, runs of blanks, rows moved by the
// rectangle move (the writer told), the bottom-right cells, a new size,
// another program's garbage on the terminal, the too-small message, and
// frames with the cursor shown or hidden.
//
// Properties, after every frame: every cell of the terminal shows what page
// 0 says (glyph, colours, or on a terminal without colours the attributes
// that stand for them), what lies beyond the 80x25 screen is blank in the
// default colours, the cursor is where it was asked to be, and a second
// frame of the same page sends nothing.
#include "platform/terminal/frame_writer.h"

#include <vterm.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/terminfo_entries.h"
#include "platform/platform.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/terminfo.h"
#include "tests/terminal/support/vterm_cells.h"
#include "tests/terminal/support/vterm_screen.h"

namespace {

const char* const kTerminals[] = {"xterm-256color", "xterm", "linux", "screen",    "tmux-256color",
                                  "rxvt-unicode",   "vt100", "vt220", "xterm-mono"};

struct Size {
    int rows, columns;
};
const Size kSizes[] = {{25, 80}, {30, 100}, {26, 81}, {25, 81}, {40, 82}, {26, 80}};

constexpr int kRowBytes = kScreenColumns * 2;

bool has(const char* name) { return terminfo_string(name) != nullptr; }

using Emulator = VTermScreenEmulator;

// Whether the terminal's cell shows the page's character and attribute.
bool shows(const VTermScreenCell& cell, uint8_t ch, uint8_t attribute, ColourMode mode) {
    int want = ch == 0 ? ' ' : ch;
    if (mode != ColourMode::kMono) {
        const DosColours colours{attribute & 0x0F, (attribute >> 4) & 0x07, (attribute & 0x80) != 0};
        return vterm_cell_cp437(cell) == want && vterm_cell_colours(cell) == colours;
    }
    const MonoLook look = mono_look(attribute);
    if (look.hidden) want = ' ';
    return vterm_cell_cp437(cell) == want &&
           (cell.attrs.bold != 0) == ((attribute & 0x08) != 0 && has("bold")) &&
           (cell.attrs.underline != 0) == (look.underline && has("smul")) &&
           (cell.attrs.reverse != 0) == (look.reverse && has("rev")) &&
           (cell.attrs.blink != 0) == ((attribute & 0x80) != 0 && has("blink"));
}

void check_terminal(const Emulator& terminal, const std::vector<uint8_t>& page, ColourMode mode) {
    int rows = 0, columns = 0;
    vterm_get_size(terminal.vt, &rows, &columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const VTermScreenCell cell = terminal.cell(r, c);
            if (r >= kScreenRows || c >= kScreenColumns) {
                FUZZ_CHECK(vterm_cell_cp437(cell) == ' ' && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg),
                           "beyond the screen, not a blank in the default colours");
                continue;
            }
            const size_t at = static_cast<size_t>((r * kScreenColumns + c) * 2);
            if (!shows(cell, page[at], page[at + 1], mode)) {
                std::fprintf(stderr, "row %d column %d: page %02X/%02X\n", r + 1, c + 1, page[at],
                             page[at + 1]);
                FUZZ_CHECK(false, "the terminal does not show page 0");
            }
        }
    }
}

// The operations' arguments, read from the input; zero once it is used up.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool left() const { return at_ < size_; }
    int next() { return at_ < size_ ? data_[at_++] : 0; }
    int below(int n) { return next() % n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct Run {
    FrameWriter writer;
    Emulator terminal;
    std::vector<uint8_t> page;
    Run(const Size& size) : terminal(size.rows, size.columns), page(kScreenBytes) {
        writer.load(size.rows, size.columns);
        for (size_t i = 0; i < page.size(); i += 2) {
            page[i] = ' ';
            page[i + 1] = 0x07;
        }
    }
    void put(int row, int column, int ch, int attribute) {
        const size_t at = static_cast<size_t>((row * kScreenColumns + column) * 2);
        page[at] = static_cast<uint8_t>(ch);
        page[at + 1] = static_cast<uint8_t>(attribute);
    }
    // Rows top..bottom moved by one row, the row left behind keeping what it had.
    void move_rows(int top, int bottom, int dy) {
        uint8_t* base = page.data();
        if (dy < 0) {
            for (int r = top; r < bottom; ++r)
                std::memcpy(base + r * kRowBytes, base + (r + 1) * kRowBytes, kRowBytes);
        } else {
            for (int r = bottom; r > top; --r)
                std::memcpy(base + r * kRowBytes, base + (r - 1) * kRowBytes, kRowBytes);
        }
        writer.scrolled(top, bottom, dy);
    }
    void frame(int cursor_row, int cursor_column) {
        std::string bytes;
        writer.frame(page.data(), cursor_row, cursor_column, &bytes);
        terminal.write(bytes);
        check_terminal(terminal, page, writer.colour_mode());
        if (cursor_row >= 0) {
            const VTermPos pos = terminal.cursor();
            FUZZ_CHECK(pos.row == cursor_row && pos.col == cursor_column,
                       "the cursor is not where it was asked");
        }
        if (has("civis")) FUZZ_CHECK(terminal.cursor_visible == (cursor_row >= 0), "the cursor's visibility");
        std::string again;
        writer.frame(page.data(), cursor_row, cursor_column, &again);
        FUZZ_CHECK(again.empty(), "a frame of an unchanged page sends something");
    }
    void resize(const Size& size) {
        vterm_set_size(terminal.vt, size.rows, size.columns);
        writer.set_size(size.rows, size.columns);
    }
};

void step(Run& run, Bytes& in) {
    switch (in.below(10)) {
        case 0: run.put(in.below(kScreenRows), in.below(kScreenColumns), in.next(), in.next()); break;
        case 1: {  // a text row as the viewer writes one: text, blanks to the end, one colour
            const int row = in.below(kScreenRows);
            const int attribute = in.next();
            const int length = in.below(kScreenColumns + 1);
            for (int c = 0; c < kScreenColumns; ++c) run.put(row, c, c < length ? in.next() : ' ', attribute);
            break;
        }
        case 2: {
            const int row = in.below(kScreenRows);
            const int from = in.below(kScreenColumns);
            const int to = from + in.below(kScreenColumns - from);
            const int attribute = in.next();
            for (int c = from; c <= to; ++c) run.put(row, c, ' ', attribute);
            break;
        }
        case 3: {
            const int top = in.below(kScreenRows - 1);
            const int bottom = top + 1 + in.below(kScreenRows - 1 - top);
            run.move_rows(top, bottom, in.below(2) == 0 ? -1 : 1);
            break;
        }
        case 4:
            run.put(kScreenRows - 1, kScreenColumns - 1, in.next(), in.next());
            run.put(kScreenRows - 1, kScreenColumns - 2, in.next(), in.next());
            break;
        case 5:
            for (int i = 0; i < 30; ++i) run.move_rows(2, 20, -1);  // more than worth a scroll
            break;
        case 6: {
            const int where = in.next();
            if (where < 128) {
                run.frame(-1, -1);
            } else {
                const int row = in.below(kScreenRows);
                run.frame(row, in.below(kScreenColumns));
            }
            break;
        }
        case 7: run.resize(kSizes[in.below(sizeof kSizes / sizeof kSizes[0])]); break;
        case 8:
            // Another program drew meanwhile: colours, text, and a scroll
            // region and insert mode where the terminal has them.
            run.terminal.write(std::string("\x1b[41;33mgarbage\x1b[2;3H\x1b[7mmore") +
                               (has("csr") ? "\x1b[5;9r" : "") + (has("smir") ? "\x1b[4h" : ""));
            run.writer.invalidate();
            break;
        default: {
            int rows = 0, columns = 0;
            vterm_get_size(run.terminal.vt, &rows, &columns);
            run.resize({20, 60});
            const char* const lines[] = {"The terminal is too small", "80 x 25 needed"};
            std::string bytes;
            run.writer.message(lines, 2, &bytes);
            run.terminal.write(bytes);
            FUZZ_CHECK(vterm_cell_cp437(run.terminal.cell(0, 0)) == 'T',
                       "the too-small message is not shown");
            FUZZ_CHECK(vterm_cell_cp437(run.terminal.cell(2, 0)) == ' ',
                       "the page shows through the message");
            run.resize({rows, columns});
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    terminfo_entries_load(kTerminals, sizeof kTerminals / sizeof kTerminals[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    terminfo_entries_use(data[0] % terminfo_entries_count());
    Run run(kSizes[data[1] % (sizeof kSizes / sizeof kSizes[0])]);
    Bytes in(data + 2, size - 2);
    while (in.left()) step(run, in);
    run.frame(-1, -1);
    return 0;
}
