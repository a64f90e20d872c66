// Frames for the terminal from the terminfo entry: see frame_writer.h.
#include "platform/terminal/frame_writer.h"

#include <cstdint>
#include <cstring>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "platform/terminal/console_font.h"

namespace {

constexpr int kRowBytes = kScreenColumns * 2;
// More scrolls than this between two frames cost more than redrawing.
constexpr size_t kMostScrolls = kScreenRows;
// terminfo's no_color_video bits of the attributes used here.
constexpr int kNcvBlink = 8;
constexpr int kNcvBold = 32;

// A length kept in a byte; 0 (no such string) stays 0.
uint8_t byte_length(size_t length) { return static_cast<uint8_t>(length < 255 ? length : 255); }

}  // namespace

// ---- FrameWriter ----------------------------------------------------------------------

uint32_t FrameWriter::look(int fg, int bg, unsigned attrs) const {
    const uint32_t fg_code = fg == kDefault ? 16u : static_cast<uint32_t>(fg);
    const uint32_t bg_code = bg == kDefault ? 8u : static_cast<uint32_t>(bg);
    return fg_code | bg_code << 5 | attrs << 9;
}

bool FrameWriter::erasable(uint32_t c) const {
    const uint32_t l = look_of(c);
    const bool default_bg = ((l >> 5) & 0x0F) == 8;
    // An erase gives a blank in the current colours and no attributes, and
    // without back colour erase in the terminal's default colours.
    return (c & 0xFF) == ' ' && (l >> 9) == 0 && (t_->bce || default_bg);
}

// The look of each DOS attribute: colours, or on a terminal without them
// the attributes that stand in; bold and blink where the entry has them and
// lets them mix with colours.
void FrameWriter::load_looks() {
    const int ncv = t_->colour_mode == ColourMode::kMono ? 0 : t_->ncv;
    for (int a = 0; a < 256; ++a) {
        const auto attribute = static_cast<uint8_t>(a);
        const CellColours c = colour_for_attribute(attribute, t_->colour_mode);
        unsigned attrs = 0;
        if (c.bold && !t_->bold.empty() && (ncv & kNcvBold) == 0) attrs |= kBold;
        if (c.blink && !t_->blink.empty() && (ncv & kNcvBlink) == 0) attrs |= kBlink;
        if (t_->colour_mode == ColourMode::kMono) {
            const MonoLook m = mono_look(attribute);
            if (m.reverse && !t_->rev.empty()) attrs |= kReverse;
            if (m.underline && !t_->smul.empty()) attrs |= kUnderline;
            hidden_[a] = m.hidden;
            looks_[a] = look(kDefault, kDefault, attrs);
        } else {
            hidden_[a] = false;
            looks_[a] = look(c.fg, c.bg, attrs);
        }
    }
}

void FrameWriter::load_glyphs() {
    for (int ch = 0; ch < 256; ++ch) {
        Glyph& g = glyphs_[ch];
        char32_t c = codepage_to_unicode(static_cast<uint8_t>(ch));
        if (charset_.size() == 256) {
            const std::string& bytes = charset_[static_cast<size_t>(ch)];
            const bool fits = !bytes.empty() && bytes.size() <= sizeof g.bytes;
            g.length = static_cast<uint8_t>(fits ? bytes.size() : 1);
            std::memcpy(g.bytes, fits ? bytes.data() : "?", g.length);
            continue;
        }
        if (!font_.empty()) c = console_font_nearest(c, font_);
        g.length = static_cast<uint8_t>(utf8_encode(c, g.bytes));
    }
}

void FrameWriter::set_charset(std::vector<std::string> glyphs) {
    charset_ = std::move(glyphs);
    load_glyphs();
}

void FrameWriter::set_font(std::vector<char32_t> characters) {
    font_ = std::move(characters);
    load_glyphs();
}

// What each move costs, looked up for every move a frame weighs.
void FrameWriter::load_move_costs() {
    for (int r = 0; r < kScreenRows; ++r)
        for (int c = 0; c < kScreenColumns; ++c)
            cup_length_[r * kScreenColumns + c] = byte_length(t_->cup.length(r, c));
    for (int c = 0; c < kScreenColumns; ++c) hpa_length_[c] = byte_length(t_->hpa.length(c));
    for (int r = 0; r < kScreenRows; ++r) vpa_length_[r] = byte_length(t_->vpa.length(r));
    for (int n = 0; n <= kScreenColumns; ++n) cuf_length_[n] = byte_length(t_->cuf.length(n));
}

void FrameWriter::load(int rows, int columns) {
    t_ = &terminfo_entry();
    load_looks();
    load_glyphs();
    load_move_costs();
    scrolls_.reserve(kMostScrolls);
    set_size(rows, columns);
}

void FrameWriter::set_size(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    invalidate();
}

void FrameWriter::invalidate() {
    everything_ = true;
    for (int r = 0; r < kScreenRows; ++r) slot_[r] = static_cast<uint8_t>(r);
    pen_ = Pen{};
    cursor_row_ = cursor_column_ = -1;
    cursor_visible_ = -1;
    scrolls_.clear();
    scrolls_dropped_ = false;
    message_rows_ = message_columns_ = -1;
}

void FrameWriter::scrolled(int top, int bottom, int dy) {
    if (everything_ || scrolls_dropped_) return;
    if (top < 0 || bottom >= kScreenRows || top >= bottom || (dy != 1 && dy != -1)) return;
    if (scrolls_.size() == kMostScrolls) {
        scrolls_.clear();
        scrolls_dropped_ = true;
        return;
    }
    scrolls_.push_back({top, bottom, dy});
}

// ---- Cursor, colours, attributes --------------------------------------------------

FrameWriter::MoveChoice FrameWriter::best_move(int row, int column) const {
    MoveChoice best{Move::kCup, cup_length_[row * kScreenColumns + column]};
    auto consider = [&best](Move move, size_t length) {
        if (length > 0 && length < best.length) best = {move, length};
    };
    if (cursor_row_ == row && cursor_column_ >= 0) {
        if (column == 0) consider(Move::kCr, t_->cr.size());
        consider(Move::kHpa, hpa_length_[column]);
        if (column > cursor_column_) consider(Move::kCuf, cuf_length_[column - cursor_column_]);
    }
    if (cursor_column_ == column && cursor_row_ >= 0) consider(Move::kVpa, vpa_length_[row]);
    // A carriage return goes to the row's start from anywhere, even from
    // the pending wrap after the last column.
    if (column == 0 && !t_->cr.empty() && vpa_length_[row] > 0)
        consider(Move::kCrVpa, t_->cr.size() + vpa_length_[row]);
    return best;
}

void FrameWriter::move_to(int row, int column, std::string* out) {
    if (cursor_row_ == row && cursor_column_ == column) return;
    if (!t_->msgr && pen_.known && pen_.attrs != 0) {
        // Moving is only safe without attributes on this terminal.
        *out += t_->sgr0;
        pen_.attrs = 0;
        pen_.fg = pen_.bg = colours_after_sgr0();
        pen_.look = pen_.fg == kDefault ? default_look() : kNoLook;
    }
    switch (best_move(row, column).move) {
        case Move::kCup: t_->cup.append(out, row, column); break;
        case Move::kCr: *out += t_->cr; break;
        case Move::kHpa: t_->hpa.append(out, column); break;
        case Move::kCuf: t_->cuf.append(out, column - cursor_column_); break;
        case Move::kVpa: t_->vpa.append(out, row); break;
        case Move::kCrVpa:
            *out += t_->cr;
            t_->vpa.append(out, row);
            break;
    }
    cursor_row_ = row;
    cursor_column_ = column;
}

void FrameWriter::set_look(uint32_t l, std::string* out) {
    if (l == pen_.look) return;
    const int fg_code = static_cast<int>(l & 0x1F);
    const int bg_code = static_cast<int>((l >> 5) & 0x0F);
    const int fg = fg_code == 16 ? kDefault : fg_code;
    const int bg = bg_code == 8 ? kDefault : bg_code;
    const unsigned attrs = l >> 9;
    if (pen_.known && pen_.fg == fg && pen_.bg == bg && pen_.attrs == attrs) return;
    if (!pen_.known || (pen_.attrs & ~attrs) != 0) {
        // Attributes go off only all together, and colours may go with them.
        *out += t_->sgr0;
        pen_.known = true;
        pen_.attrs = 0;
        pen_.fg = pen_.bg = colours_after_sgr0();
    }
    const unsigned on = attrs & ~pen_.attrs;
    if ((on & kBold) != 0) *out += t_->bold;
    if ((on & kBlink) != 0) *out += t_->blink;
    if ((on & kReverse) != 0) *out += t_->rev;
    if ((on & kUnderline) != 0) *out += t_->smul;
    pen_.attrs = attrs;
    if (t_->colour_mode != ColourMode::kMono) {
        if (fg == kDefault || bg == kDefault) {
            if (pen_.fg != kDefault || pen_.bg != kDefault) *out += t_->op;
            pen_.fg = pen_.bg = kDefault;
        }
        if (fg != kDefault && pen_.fg != fg) *out += t_->foreground[fg];
        if (bg != kDefault && pen_.bg != bg) *out += t_->background[bg];
    }
    pen_.fg = fg;
    pen_.bg = bg;
    pen_.look = l;
}

// sgr0 may take the colours back to the terminal's defaults or leave them.
int FrameWriter::colours_after_sgr0() const {
    return t_->op.empty() || t_->colour_mode == ColourMode::kMono ? kDefault : kUnknown;
}

void FrameWriter::set_cursor_visible(int visible, std::string* out) {
    if (cursor_visible_ == visible) return;
    *out += visible == 1 ? t_->cnorm : t_->civis;
    cursor_visible_ = visible;
}

// ---- Cells -------------------------------------------------------------------------

void FrameWriter::put_glyph(uint32_t c, std::string* out) {
    const Glyph& g = glyphs_[c & 0xFF];
    out->append(g.bytes, g.length);
}

// Cells from..to-1 of the row, all of one look, in one piece.
void FrameWriter::put_run(int row, int from, int to, const uint32_t* want, std::string* out) {
    move_to(row, from, out);
    set_look(look_of(want[from]), out);
    uint32_t* shown = shown_row(row);
    char text[kScreenColumns * sizeof(Glyph::bytes) + sizeof(Glyph::bytes)];
    size_t length = 0;
    for (int c = from; c < to; ++c) {
        const Glyph& g = glyphs_[want[c] & 0xFF];
        std::memcpy(text + length, g.bytes, sizeof g.bytes);
        length += g.length;
        shown[c] = want[c];
    }
    out->append(text, length);
    // After the terminal's last column the cursor waits to wrap, or wrapped.
    cursor_column_ = to < columns_ ? to : -1;
    if (cursor_column_ < 0) cursor_row_ = -1;
}

// The terminal's bottom-right cell: written there, a terminal with automatic
// margins may scroll. Without margins for the moment, or pushed into place by
// inserting the cell before it, or else left as it is.
void FrameWriter::put_corner(int row, int column, const uint32_t* want, std::string* out) {
    uint32_t* shown = shown_row(row);
    if (!t_->rmam.empty() && !t_->smam.empty()) {
        move_to(row, column, out);
        set_look(look_of(want[column]), out);
        *out += t_->rmam;
        put_glyph(want[column], out);
        *out += t_->smam;
    } else if ((!t_->smir.empty() && !t_->rmir.empty()) || !t_->ich1.empty()) {
        move_to(row, column - 1, out);
        set_look(look_of(want[column]), out);
        put_glyph(want[column], out);
        cursor_column_ = -1;  // (not needed by move_to below, which takes cup)
        cursor_row_ = -1;
        move_to(row, column - 1, out);
        set_look(look_of(want[column - 1]), out);
        if (!t_->smir.empty() && !t_->rmir.empty()) {
            *out += t_->smir;
            put_glyph(want[column - 1], out);
            *out += t_->rmir;
        } else {
            *out += t_->ich1;
            put_glyph(want[column - 1], out);
        }
        shown[column - 1] = want[column - 1];
    }
    shown[column] = want[column];
    cursor_row_ = cursor_column_ = -1;
}

size_t FrameWriter::rewrite_cost(int row, int from, int to, const uint32_t* want) const {
    if (pen_.look == kNoLook || cursor_row_ != row || cursor_column_ != from) return SIZE_MAX;
    size_t bytes = 0;
    for (int c = from; c < to; ++c) {
        if (look_of(want[c]) != pen_.look) return SIZE_MAX;
        bytes += glyphs_[want[c] & 0xFF].length;
    }
    return bytes;
}

bool FrameWriter::bold_glyph(uint32_t c) {
    const uint8_t glyph = c & 0xFF;
    return c != kUnknownCell && ((look_of(c) >> 9) & kBold) != 0 && glyph != ' ' && glyph != 0xFF;
}

// Some terminals (xterm) draw bold by striking the glyph again one pixel to
// the right, into the next cell (and with an outline font its edge may also
// touch the cell before), and repaint only the cells they are sent: the
// cells on both sides of a bold glyph that is written, or of one that is
// written over, are written with it, so that no such pixel stays behind as
// a stray bar. Returns 1 when the cell beyond the screen's last column
// needs it.
int FrameWriter::rewrite_around_bold(uint32_t* shown, const uint32_t* want) const {
    bool again[kScreenColumns + 1] = {};
    for (int c = 0; c < kScreenColumns; ++c) {
        if (want[c] == shown[c] || (!bold_glyph(want[c]) && !bold_glyph(shown[c]))) continue;
        if (c > 0) again[c - 1] = true;
        again[c + 1] = true;
    }
    for (int c = 0; c < kScreenColumns; ++c)
        if (again[c] && want[c] == shown[c]) shown[c] = kUnknownCell;
    return again[kScreenColumns] && columns_ > kScreenColumns ? 1 : 0;
}

void FrameWriter::emit_row(int row, const uint32_t* want, std::string* out) {
    uint32_t* shown = shown_row(row);
    const int beyond = rewrite_around_bold(shown, want);
    int first = 0;
    while (first < kScreenColumns && want[first] == shown[first]) ++first;
    if (first == kScreenColumns) return;
    int last = kScreenColumns - 1;
    while (want[last] == shown[last]) --last;
    const bool row_ends_screen = columns_ == kScreenColumns;
    // The terminal's bottom-right cell, when it is one of the screen's.
    const int corner = t_->am && row == rows_ - 1 && row_ends_screen ? kScreenColumns - 1 : kScreenColumns;
    for (int c = first; c <= last;) {
        if (want[c] == shown[c]) {
            // Cells that already show what they should: written again when
            // that is shorter than moving past them.
            int next = c + 1;
            while (want[next] == shown[next]) ++next;
            if (rewrite_cost(row, c, next, want) <= best_move(row, next).length)
                put_run(row, c, next, want, out);
            c = next;
            continue;
        }
        if (c == corner) {
            put_corner(row, c, want, out);
            ++c;
            continue;
        }
        int end = c + 1;
        if (erasable(want[c])) {
            while (end < kScreenColumns && want[end] == want[c]) ++end;
            const bool in_default_look = look_of(want[c]) == default_look();
            if (end == kScreenColumns && !t_->el.empty() && (row_ends_screen || in_default_look) &&
                t_->el.size() < static_cast<size_t>(last - c + 1)) {
                move_to(row, c, out);
                set_look(look_of(want[c]), out);
                *out += t_->el;
                for (int k = c; k < kScreenColumns; ++k) shown[k] = want[c];
                return;
            }
            if (end > last) end = last + 1;
            if (end > corner) end = corner;
            if (!t_->ech.empty() && end - c > 1) {
                // After the erase the cursor has not moved: what follows pays a move.
                const size_t after = end <= last ? best_move(row, end).length + 1 : 0;
                if (t_->ech.length(end - c) + after < static_cast<size_t>(end - c)) {
                    move_to(row, c, out);
                    set_look(look_of(want[c]), out);
                    t_->ech.append(out, end - c);
                    for (int k = c; k < end; ++k) shown[k] = want[c];
                    c = end;
                    continue;
                }
            }
        } else {
            // The changed cells that follow in the same look, up to a run of
            // blanks (which may go out as an erase).
            const uint32_t l = look_of(want[c]);
            while (end <= last && end != corner && want[end] != shown[end] && look_of(want[end]) == l &&
                   !(erasable(want[end]) && end + 1 < kScreenColumns && want[end + 1] == want[end]))
                ++end;
        }
        put_run(row, c, end, want, out);
        c = end;
    }
    if (beyond == 1) {
        // A blank in the default look, as the terminal keeps what lies
        // beyond the screen; the move tables cover the screen only.
        set_look(default_look(), out);
        if (cursor_row_ != row || cursor_column_ != kScreenColumns) t_->cup.append(out, row, kScreenColumns);
        *out += ' ';
        cursor_column_ = kScreenColumns + 1 < columns_ ? kScreenColumns + 1 : -1;
        if (cursor_column_ < 0) cursor_row_ = -1;
    }
}

// ---- Whole screens, scrolls ----------------------------------------------------------

// A clear starts every whole screen, after which the terminal may have been
// left in any mode: insert mode, on, would push each write's row on to the
// right, and a scroll region would confine the line moves of later scrolls.
void FrameWriter::clear(std::string* out) {
    *out += t_->insert_off;
    if (!t_->csr.empty()) t_->csr.append(out, 0, rows_ - 1);
    set_look(default_look(), out);
    if (!t_->clear.empty()) {
        *out += t_->clear;
    } else {
        cursor_row_ = cursor_column_ = -1;
        move_to(0, 0, out);
        *out += t_->ed;
    }
    cursor_row_ = cursor_column_ = 0;
    const uint32_t blank = !t_->clear.empty() || !t_->ed.empty() ? cell(' ', default_look()) : kUnknownCell;
    for (uint32_t& c : shown_) c = blank;
}

void FrameWriter::redraw_everything(std::string* out) {
    clear(out);
    for (bool& stale : row_stale_) stale = true;
    scrolls_.clear();
    scrolls_dropped_ = false;
    everything_ = false;
    message_rows_ = message_columns_ = -1;
}

void FrameWriter::emit_scroll(const Scroll& s, std::string* out) {
    const bool up = s.dy < 0;
    // The line that comes in is blank over the terminal's whole width, on
    // many terminals in the current background whatever the entry says;
    // beyond the screen it must stay the default.
    if (columns_ > kScreenColumns) set_look(default_look(), out);
    if (!t_->dl1.empty() && !t_->il1.empty()) {
        // Deleting a line pulls up every row below it, inserting one pushes
        // them down: the pair moves only the rows top..bottom.
        const bool bottom_is_last = s.bottom == rows_ - 1;
        if (up) {
            move_to(s.top, 0, out);
            *out += t_->dl1;
            if (!bottom_is_last) {
                move_to(s.bottom, 0, out);
                *out += t_->il1;
            }
        } else {
            if (!bottom_is_last) {
                move_to(s.bottom, 0, out);
                *out += t_->dl1;
            }
            move_to(s.top, 0, out);
            *out += t_->il1;
        }
    } else if (!t_->csr.empty() && !(up ? t_->ind : t_->ri).empty()) {
        t_->csr.append(out, s.top, s.bottom);
        cursor_row_ = cursor_column_ = -1;  // setting the region may home the cursor
        move_to(up ? s.bottom : s.top, 0, out);
        *out += up ? t_->ind : t_->ri;
        t_->csr.append(out, 0, rows_ - 1);
        cursor_row_ = cursor_column_ = -1;
    } else {
        return;  // the rows are redrawn instead
    }
    // The shadow follows by handing the rows' storage on; the row that came
    // in shows a blank of some colour.
    const auto count = static_cast<size_t>(s.bottom - s.top);
    uint8_t* slot = slot_ + s.top;
    bool* stale = row_stale_ + s.top;
    const int incoming = up ? s.bottom : s.top;
    if (up) {
        const uint8_t freed = slot[0];
        std::memmove(slot, slot + 1, count);
        std::memmove(stale, stale + 1, count);
        slot[count] = freed;
    } else {
        const uint8_t freed = slot[count];
        std::memmove(slot + 1, slot, count);
        std::memmove(stale + 1, stale, count);
        slot[0] = freed;
    }
    uint32_t* shown = shown_row(incoming);
    for (int c = 0; c < kScreenColumns; ++c) shown[c] = kUnknownCell;
    row_stale_[incoming] = true;
}

int FrameWriter::frame(const uint8_t* page, int cursor_row, int cursor_column, std::string* out,
                       size_t budget) {
    if (!fits()) return 1;
    const size_t start = out->size();
    const int visible = cursor_row >= 0 ? 1 : 0;
    if (visible == 0 && !t_->civis.empty()) set_cursor_visible(0, out);
    if (everything_) {
        redraw_everything(out);
    } else {
        if (!scrolls_dropped_)
            for (const Scroll& s : scrolls_) emit_scroll(s, out);
        scrolls_.clear();
        scrolls_dropped_ = false;
    }
    uint32_t want[kScreenColumns];
    for (int r = 0; r < kScreenRows; ++r) {
        const uint8_t* cells = page + r * kRowBytes;
        uint8_t* synced = synced_row(r);
        if (!row_stale_[r] && std::memcmp(cells, synced, kRowBytes) == 0) continue;
        if (out->size() - start >= budget) return 0;
        for (int c = 0; c < kScreenColumns; ++c) {
            const uint8_t ch = cells[2 * c];
            const uint8_t attribute = cells[2 * c + 1];
            const uint8_t glyph = hidden_[attribute] || ch == 0 ? ' ' : ch;
            want[c] = cell(glyph, looks_[attribute]);
        }
        emit_row(r, want, out);
        std::memcpy(synced, cells, kRowBytes);
        row_stale_[r] = false;
    }
    if (visible == 1) {
        move_to(cursor_row, cursor_column, out);
        if (!t_->cnorm.empty()) set_cursor_visible(1, out);
    } else if (t_->civis.empty()) {
        park_cursor(out);
    }
    return 1;
}

// A cursor that cannot be hidden waits on a blank, the screen's last one,
// rather than after the last cell written (on the edge of a frame drawn).
void FrameWriter::park_cursor(std::string* out) {
    for (int r = kScreenRows - 1; r >= 0; --r) {
        const uint32_t* shown = shown_row(r);
        for (int c = kScreenColumns - 1; c >= 0; --c) {
            const uint32_t glyph = shown[c] & 0xFF;
            if (shown[c] != kUnknownCell && (glyph == ' ' || glyph == 0xFF)) {
                move_to(r, c, out);
                return;
            }
        }
    }
}

void FrameWriter::message(const char* const* lines, int count, std::string* out) {
    if (message_rows_ == rows_ && message_columns_ == columns_) return;
    if (!t_->civis.empty()) set_cursor_visible(0, out);
    // In the terminal's own colours, which the clear leaves set: on a light
    // background as much as a dark one, with nothing of ours around it.
    clear(out);
    int row = 0;
    for (int i = 0; i < count && row < rows_; ++i) {
        // Wrapped at a space where there is one, else between characters
        // (UTF-8, one column each).
        for (const char* rest = lines[i]; *rest != '\0' && row < rows_; ++row) {
            // Short of the last column on the last row, which could scroll.
            const int room = row == rows_ - 1 ? columns_ - 1 : columns_;
            size_t length = 0;
            int shown = 0;
            size_t space = 0;
            int shown_at_space = 0;
            for (; rest[length] != '\0'; ++length) {
                const bool starts_character = (static_cast<unsigned char>(rest[length]) & 0xC0) != 0x80;
                if (starts_character && shown == room) break;
                if (rest[length] == ' ') {
                    space = length;
                    shown_at_space = shown;
                }
                if (starts_character) ++shown;
            }
            if (rest[length] != '\0' && rest[length] != ' ' && space > 0) {
                length = space;
                shown = shown_at_space;
            }
            if (length > 0) {
                move_to(row, 0, out);
                out->append(rest, length);
                cursor_column_ = shown < columns_ ? shown : -1;
                if (cursor_column_ < 0) cursor_row_ = -1;
            }
            rest += length;
            while (*rest == ' ') ++rest;
        }
    }
    everything_ = true;
    scrolls_.clear();
    message_rows_ = rows_;
    message_columns_ = columns_;
}
