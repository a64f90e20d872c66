// The bytes that bring the terminal from what it shows to page 0, written
// with the strings of the terminfo entry in use. A shadow keeps what each
// cell of the 80x25 screen (the terminal's top left) shows; a frame sends
// only the cells that differ from it, rows moved by the rectangle move as a
// terminal scroll, colours and attributes only where they change, the
// cheapest cursor move the entry offers, runs of blanks as an erase where
// the erase gives the same cell, and the terminal's bottom-right cell
// without letting the terminal scroll; the cells on both sides of a bold
// glyph that changes go out with it (a terminal's bold strike may reach
// into them). The writer only builds bytes: the
// caller writes them, a frame in one write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/terminfo.h"

class FrameWriter {
public:
    // Takes the terminfo entry in use (terminfo_entry: read again after a
    // change of entry) and starts with a terminal of rows x columns whose
    // state is unknown.
    void load(int rows, int columns);
    // The characters the terminal's font has (sorted; empty: any): a code
    // page 437 glyph the font lacks goes out as the nearest it has
    // (console_font_nearest).
    void set_font(std::vector<char32_t> characters);
    // The bytes of each code page 437 glyph on a terminal that does not take
    // UTF-8 (charset_glyphs; 256 strings, each at most 8 bytes); empty:
    // UTF-8.
    void set_charset(std::vector<std::string> glyphs);
    ColourMode colour_mode() const { return t_ != nullptr ? t_->colour_mode : ColourMode::kMono; }

    // The terminal's size; the next frame clears it and draws everything.
    void set_size(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    bool fits() const { return rows_ >= kScreenRows && columns_ >= kScreenColumns; }
    // What the terminal shows is unknown (it was given away): the next frame
    // clears it and draws everything.
    void invalidate();
    // Rows top..bottom (0-based, whole width) of page 0 moved by one row up
    // (dy -1) or down (dy +1) since the last frame.
    void scrolled(int top, int bottom, int dy);

    // Appends what brings the terminal to page (kScreenBytes: character,
    // attribute) with the cursor at 0-based cursor_row, cursor_column, or
    // hidden when cursor_row is -1 (where the entry cannot hide it, on the
    // screen's last blank). Appends nothing when it shows that. Once budget
    // bytes are appended, the rows not yet reached are left for the next
    // frame (at least one row goes): returns 1 when the frame is whole, 0
    // when rows were left (the cursor is then not placed).
    int frame(const uint8_t* page, int cursor_row, int cursor_column, std::string* out,
              size_t budget = SIZE_MAX);
    // Appends a cleared terminal with lines (UTF-8) at its top left in the
    // terminal's own colours, each wrapped to the width (at a space where
    // there is one), and the cursor hidden; nothing when it shows them at
    // this size already. The next frame draws everything.
    void message(const char* const* lines, int count, std::string* out);

private:
    struct Pen {  // what the terminal's attributes are set to
        bool known = false;
        int fg = kUnknown;  // kDefault, kUnknown or a terminal colour
        int bg = kUnknown;
        unsigned attrs = 0;       // kBold | kBlink | kReverse | kUnderline
        uint32_t look = kNoLook;  // the look it gives, kNoLook while partly unknown
    };
    struct Scroll {
        int top, bottom, dy;
    };
    static constexpr int kDefault = -1;
    static constexpr int kUnknown = -2;
    static constexpr unsigned kBold = 1, kBlink = 2, kReverse = 4, kUnderline = 8;
    static constexpr uint32_t kUnknownCell = 0xFFFFFFFFu;
    static constexpr uint32_t kNoLook = 0xFFFFFFFFu;
    static constexpr int kCells = kScreenColumns * kScreenRows;

    // A cell as the terminal shows it: the glyph's code page 437 byte in
    // bits 0-7, its look (colours and attributes) above.
    static uint32_t cell(uint8_t glyph, uint32_t look) { return glyph | look << 8; }
    static uint32_t look_of(uint32_t cell) { return cell >> 8; }
    uint32_t look(int fg, int bg, unsigned attrs) const;
    uint32_t default_look() const { return look(kDefault, kDefault, 0); }
    bool erasable(uint32_t cell) const;

    void load_looks();
    void load_glyphs();
    void load_move_costs();

    void redraw_everything(std::string* out);
    void clear(std::string* out);
    void emit_scroll(const Scroll& s, std::string* out);
    static bool bold_glyph(uint32_t cell);
    int rewrite_around_bold(uint32_t* shown, const uint32_t* want) const;
    void emit_row(int row, const uint32_t* want, std::string* out);
    void put_run(int row, int from, int to, const uint32_t* want, std::string* out);
    void put_corner(int row, int column, const uint32_t* want, std::string* out);
    void put_glyph(uint32_t cell, std::string* out);
    void set_look(uint32_t look, std::string* out);
    int colours_after_sgr0() const;
    void set_cursor_visible(int visible, std::string* out);
    void park_cursor(std::string* out);
    enum class Move { kCup, kCr, kHpa, kCuf, kVpa, kCrVpa };
    struct MoveChoice {
        Move move;
        size_t length;
    };
    void move_to(int row, int column, std::string* out);
    MoveChoice best_move(int row, int column) const;
    size_t rewrite_cost(int row, int from, int to, const uint32_t* want) const;

    // ---- the entry ----
    const TerminfoEntry* t_ = nullptr;
    uint32_t looks_[256] = {};  // look of each DOS attribute
    bool hidden_[256] = {};     // the attribute shows a blank whatever the character
    struct Glyph {
        char bytes[8];  // room for a line-drawing character between smacs and rmacs
        uint8_t length;
    };
    Glyph glyphs_[256] = {};            // the bytes of each code page 437 glyph (UTF-8 unless set_charset)
    std::vector<char32_t> font_;        // what the font has; empty: any character
    std::vector<std::string> charset_;  // the glyphs' bytes; empty: UTF-8
    uint8_t cup_length_[kCells] = {};
    uint8_t hpa_length_[kScreenColumns] = {};
    uint8_t vpa_length_[kScreenRows] = {};
    uint8_t cuf_length_[kScreenColumns + 1] = {};

    // ---- the terminal ----
    int rows_ = 0, columns_ = 0;
    bool everything_ = true;
    // What each cell shows, and page 0 as of the last frame, row by row; a
    // row of the screen keeps both in the storage row slot_ names, so that a
    // scroll hands storage on instead of copying it.
    uint32_t shown_[kCells] = {};
    uint8_t synced_[kScreenBytes] = {};
    uint8_t slot_[kScreenRows] = {};
    bool row_stale_[kScreenRows] = {};  // the row's shown cells are not what its synced bytes give
    uint32_t* shown_row(int row) { return shown_ + slot_[row] * kScreenColumns; }
    uint8_t* synced_row(int row) { return synced_ + slot_[row] * kScreenColumns * 2; }
    std::vector<Scroll> scrolls_;   // since the last frame, in order
    bool scrolls_dropped_ = false;  // too many to be worth sending
    Pen pen_;
    int cursor_row_ = -1, cursor_column_ = -1;      // -1: unknown
    int cursor_visible_ = -1;                       // -1 unknown, 0 hidden, 1 visible
    int message_rows_ = -1, message_columns_ = -1;  // the size the message shows, -1 none
};
