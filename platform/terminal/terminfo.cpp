// The terminfo entry in use, read once into a TerminfoEntry after setupterm;
// every other file of the backend reads that record. Also the expander of
// parameter strings and the removal of delays.
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TerminfoEntry entry;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the delay "$<" digits ["." digits] ["*"] ["/"] ">" that
// starts at text, or 0 when none does.
size_t delay_length(const char* text) {
    if (text[0] != '$' || text[1] != '<') return 0;
    size_t i = 2;
    const size_t digits = i;
    while (is_digit(text[i])) ++i;
    if (text[i] == '.')
        for (++i; is_digit(text[i]);) ++i;
    if (i == digits) return 0;
    if (text[i] == '*') ++i;
    if (text[i] == '/') ++i;
    if (text[i] == '*') ++i;
    return text[i] == '>' ? i + 1 : 0;
}

std::string with_parameters(const std::string& format, int p1, int p2 = 0) {
    if (format.empty()) return {};
    const char* text = tiparm(format.c_str(), p1, p2);
    return text != nullptr ? std::string(text) : std::string();
}

size_t digits(int n) {
    size_t count = 1;
    for (; n >= 10; n /= 10) ++count;
    return count;
}

void append_number(std::string* out, int n) {
    char text[12];
    size_t at = sizeof text;
    do {
        text[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    out->append(text + at, sizeof text - at);
}

// A string capability without its delays; "" when absent.
std::string text(const char* name) { return terminfo_without_delays(terminfo_string(name)); }

bool flag(const char* name) { return tigetflag(name) > 0; }

int number(const char* name) {
    const int value = tigetnum(name);
    return value < 0 ? 0 : value;
}

// The string of name, else that of the parametrised name_n with 1 ("dl1"
// from "dl").
std::string text_or_one(const char* name, const char* name_n) {
    const std::string one = text(name);
    return one.empty() ? with_parameters(text(name_n), 1) : one;
}

void read_moves(TerminfoEntry* e) {
    e->cup.set(text("cup"));
    e->hpa.set(text("hpa"));
    e->vpa.set(text("vpa"));
    e->cuf.set(text("cuf"));
    e->ech.set(text("ech"));
    e->csr.set(text("csr"));
    e->cr = text("cr");
    e->el = text("el");
    e->clear = text("clear");
    e->ed = text("ed");
    e->dl1 = text_or_one("dl1", "dl");
    e->il1 = text_or_one("il1", "il");
    e->ind = text("ind");
    e->ri = text("ri");
    e->ich1 = text_or_one("ich1", "ich");
}

// setaf/setab number colours as ANSI does; the older setf/setb as DOS does,
// so their numbers go through the swap.
// An entry of 8 ANSI colours whose terminal is known to take the bright
// codes gets colours 8-15 as those codes.
void read_colours(TerminfoEntry* e, const char* term) {
    const std::string setaf = text("setaf"), setab = text("setab");
    const std::string setf = text("setf"), setb = text("setb");
    const bool ansi = !setaf.empty() && !setab.empty();
    const bool dos = !ansi && !setf.empty() && !setb.empty();
    const int colours = number("colors");
    const bool bright_codes = ansi && colours >= 8 && colours < 16 && colour_bright_codes_known(term);
    e->colour_mode = ansi || dos ? colour_mode_for(bright_codes ? 16 : colours) : ColourMode::kMono;
    if (e->colour_mode == ColourMode::kMono) return;
    e->ncv = number("ncv");
    const int count = e->colour_mode == ColourMode::kColours16 ? 16 : 8;
    for (int c = 0; c < count; ++c) {
        if (bright_codes && c >= 8) {
            e->foreground[c] = std::string("\x1b[9") + static_cast<char>('0' + c - 8) + "m";
        } else {
            e->foreground[c] = with_parameters(ansi ? setaf : setf, ansi ? c : colour_to_dos(c));
        }
    }
    for (int c = 0; c < 8; ++c)
        e->background[c] = with_parameters(ansi ? setab : setb, ansi ? c : colour_to_dos(c));
}

void read_attributes(TerminfoEntry* e) {
    e->sgr0 = text("sgr0");
    e->bold = text("bold");
    e->blink = text("blink");
    e->rev = text("rev");
    e->smul = text("smul");
    e->op = text("op");
}

void read_modes(TerminfoEntry* e) {
    e->civis = text("civis");
    e->cnorm = text("cnorm");
    e->smcup = text("smcup");
    e->rmcup = text("rmcup");
    e->smam = text("smam");
    e->rmam = text("rmam");
    e->smir = text("smir");
    e->rmir = text("rmir");
    e->smkx = text("smkx");
    e->rmkx = text("rmkx");
    e->tsl = with_parameters(text("tsl"), 0);
    e->fsl = text("fsl");
    e->dsl = text("dsl");
    const bool ansi_strings = text("cup").rfind("\x1b[", 0) == 0;
    if (!e->rmir.empty()) {
        e->insert_off = e->rmir;
    } else if (ansi_strings) {
        e->insert_off = "\x1b[4l";
    }
    // Entries of ANSI terminals without a way to hide the cursor (vt100,
    // xterm-color) are used today on terminals that take DEC's mode 25; a
    // terminal that does not ignores it, and then its cursor waits on a blank.
    if (e->civis.empty() && ansi_strings) {
        e->civis = "\x1b[?25l";
        if (e->cnorm.empty()) e->cnorm = "\x1b[?25h";
    }
    e->acsc = text("acsc");
    e->smacs = text("smacs");
    e->rmacs = text("rmacs");
    e->bel = text("bel");
    e->flash = text("flash");
    e->am = flag("am");
    e->bce = flag("bce");
    e->msgr = flag("msgr");
    e->mouse = terminfo_string("kmous") != nullptr;
    e->paste_on = text("BE");
    e->paste_off = text("BD");
    if (e->paste_on.empty() || e->paste_off.empty()) {
        const bool xterm_mouse = text("kmous").rfind("\x1b[", 0) == 0;
        e->paste_on = xterm_mouse ? "\x1b[?2004h" : "";
        e->paste_off = xterm_mouse ? "\x1b[?2004l" : "";
    }
    e->default_rows = number("lines");
    e->default_columns = number("cols");
}

void read_entry(const char* term) {
    entry = TerminfoEntry{};
    read_moves(&entry);
    read_colours(&entry, term);
    read_attributes(&entry);
    read_modes(&entry);
}

}  // namespace

// ---- The entry ----------------------------------------------------------------------

const char* terminfo_refusal() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0') return "the terminal type (TERM) is not set";
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        return "the terminal type (TERM) is not known to terminfo";
    read_entry(termname());
    return !entry.cup.empty() ? nullptr : "this terminal type cannot place its cursor";
}

int terminfo_use_entry(const char* term_name) {
    int error = 0;
    if (cur_term != nullptr) del_curterm(cur_term);
    if (setupterm(term_name, STDERR_FILENO, &error) != OK) return 0;
    read_entry(termname());
    return 1;
}

void terminfo_read_entry_in_use() { read_entry(termname()); }

const TerminfoEntry& terminfo_entry() { return entry; }

const char* terminfo_string(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr says "not a string capability" with (char*) -1.
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;  // NOLINT(performance-no-int-to-ptr)
}

std::string terminfo_without_delays(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    while (*text != '\0') {
        const size_t delay = delay_length(text);
        if (delay > 0) {
            text += delay;
        } else {
            out += *text++;
        }
    }
    return out;
}

// ---- ParameterString ----------------------------------------------------------------

void ParameterString::set(std::string format) {
    format_ = std::move(format);
    pieces_.clear();
    increment_ = 0;
    text_length_ = 0;
    simple_ = true;
    std::string text;
    for (size_t i = 0; i < format_.size() && simple_; ++i) {
        if (format_[i] != '%') {
            text += format_[i];
        } else if (format_.compare(i, 2, "%%") == 0) {
            text += '%';
            ++i;
        } else if (format_.compare(i, 2, "%i") == 0 && pieces_.empty()) {
            increment_ = 1;
            ++i;
        } else if (format_.compare(i, 5, "%p1%d") == 0 || format_.compare(i, 5, "%p2%d") == 0) {
            text_length_ += text.size();
            pieces_.push_back({std::move(text), format_[i + 2] - '0'});
            text.clear();
            i += 4;
        } else {
            simple_ = false;
        }
    }
    text_length_ += text.size();
    pieces_.push_back({std::move(text), 0});
}

void ParameterString::append(std::string* out, int p1, int p2) const {
    if (format_.empty()) return;
    if (!simple_) {
        *out += with_parameters(format_, p1, p2);
        return;
    }
    for (const Piece& piece : pieces_) {
        *out += piece.text;
        if (piece.parameter != 0) append_number(out, (piece.parameter == 1 ? p1 : p2) + increment_);
    }
}

size_t ParameterString::length(int p1, int p2) const {
    if (format_.empty()) return 0;
    if (!simple_) return with_parameters(format_, p1, p2).size();
    size_t n = text_length_;
    for (const Piece& piece : pieces_)
        if (piece.parameter != 0) n += digits((piece.parameter == 1 ? p1 : p2) + increment_);
    return n;
}
