// A line goes through four steps: decoding (bytes that are not UTF-8 are
// faults without a fix), composing each letter with its combining accents
// (utf8proc's canonical composition, one cluster at a time so that each
// fault keeps its column), checking each character against code page 437
// (with its spelling when it has none there), and wrapping what is longer
// than 80 characters. Every mended character carries the column it came
// from, so a fault found late (a long line) is still reported where the
// author can find it.
#include "tools/image/manual_mend.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "document/image_format.h"
#include "tools/image/char_names.h"
#include "tools/image/spelling.h"

namespace {

constexpr int kLineWidth = kImageMaxLineLength;
constexpr int kTabStop = 8;

// One character of the line as written, or one run of bytes that is not
// UTF-8 (its bytes found again in the line by offset): a few words, so that
// a long line costs a few times its size.
struct Unit {
    char32_t code_point = 0;
    int column = 0;
    uint32_t offset = 0;  // of its first byte in the line
    uint8_t length = 0;   // its bytes
    bool valid = true;    // false: bytes that are not UTF-8
};

struct Cell {
    char32_t code_point;  // what --fix writes: a code page 437 glyph of 32 or more
    int column;           // where it came from
};

// Characters in a row that --fix cannot spell, said in one message.
struct UnknownRun {
    int count = 0;
    int first_column = 0, last_column = 0;
    std::string single;              // the one character's own message, while count is 1
    std::vector<std::string> named;  // the first few different ones described
};

struct MendState {
    MendState(const std::string& t, int l, const MendOptions& o, MendSink& k, MendedLine& m)
        : text(t), line(l), options(o), sink(k), out(m) {}
    const std::string& text;
    int line;
    const MendOptions& options;
    MendSink& sink;
    MendedLine& out;
    std::vector<Cell> cells;
    size_t piece_start = 0;  // the first cell after the last form feed: tab stops count from it
    UnknownRun run;
};

std::string mend_hex(unsigned value, const char* format) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// How --fix's spelling of a character reads in a message.
std::string mend_spelling_text(const std::string& bytes) {
    if (bytes.empty()) return "--fix drops it";
    if (bytes == " ") return "--fix writes a space";
    std::string text = "--fix writes `";
    for (char c : bytes) text += char_utf8(codepage_to_unicode(static_cast<uint8_t>(c)));
    return text + "`";
}

// Hands a fault to the sink; message() is called only when it is kept.
template <typename Message>
void mend_fault(MendState& s, int column, bool fixable, MendKind kind, char32_t character, Message message) {
    if (s.sink.count(fixable, kind, character))
        s.sink.add({s.line, column, message(), fixable, fixable ? kind : kMendKinds, character});
}

// Splits the line into characters; a byte that starts no UTF-8 character,
// with the continuation bytes after it, is one invalid unit.
std::vector<Unit> mend_decode(const std::string& text) {
    std::vector<Unit> units;
    units.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        Unit unit;
        unit.column = static_cast<int>(units.size()) + 1;
        unit.offset = static_cast<uint32_t>(at);
        const int used = utf8_decode(text.data() + at, text.size() - at, &unit.code_point);
        if (used > 0) {
            at += static_cast<size_t>(used);
            unit.length = static_cast<uint8_t>(used);
        } else {
            unit.valid = false;
            ++at;
            unit.length = 1;
            while (at < text.size() && unit.length < 4 &&
                   (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
                ++at;
                ++unit.length;
            }
        }
        units.push_back(unit);
    }
    return units;
}

bool mend_combining(char32_t code_point) {
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(code_point))->combining_class != 0;
}

// The canonical composition of a letter and the accents after it.
std::u32string mend_compose(const std::u32string& cluster) {
    std::string text;
    for (char32_t c : cluster) text += char_utf8(c);
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
        &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (length < 0) return cluster;
    std::u32string result;
    size_t at = 0;
    while (at < static_cast<size_t>(length)) {
        char32_t c = 0;
        const int used =
            utf8_decode(reinterpret_cast<const char*>(composed) + at, static_cast<size_t>(length) - at, &c);
        if (used <= 0) break;
        result += c;
        at += static_cast<size_t>(used);
    }
    std::free(composed);
    return result;
}

// Composes each letter with the combining accents that follow it. Returns
// the units to check, a composed letter in its letter's place.
std::vector<Unit> mend_compose_units(const std::vector<Unit>& units, MendState& s) {
    std::vector<Unit> result;
    result.reserve(units.size());
    for (size_t i = 0; i < units.size();) {
        size_t end = i + 1;
        if (units[i].valid)
            while (end < units.size() && units[end].valid && mend_combining(units[end].code_point)) ++end;
        if (end == i + 1 || mend_combining(units[i].code_point)) {
            for (size_t k = i; k < end; ++k) result.push_back(units[k]);
            i = end;
            continue;
        }
        std::u32string cluster;
        for (size_t k = i; k < end; ++k) cluster += units[k].code_point;
        const std::u32string composed = mend_compose(cluster);
        if (composed.size() < cluster.size()) {
            std::string accents;
            for (size_t k = i + 1; k < end; ++k)
                accents += (accents.empty() ? "" : " and ") + char_describe(units[k].code_point);
            std::string into;
            for (char32_t c : composed) into += char_utf8(c);
            mend_fault(s, units[i + 1].column, true, kMendComposed, 0, [&] {
                return "decomposed accent: `" + char_utf8(units[i].code_point) + "` followed by " + accents +
                       "; --fix composes them into " +
                       (composed.size() == 1 ? char_describe(composed[0]) : "`" + into + "`");
            });
            ++s.out.counts[kMendComposed];
        }
        // What is left of the cluster is checked like any character, at the letter's column.
        for (size_t k = 0; k < composed.size(); ++k) {
            Unit unit = units[i];
            unit.code_point = composed[k];
            if (k > 0 && composed.size() == cluster.size()) unit.column = units[i + k].column;
            result.push_back(unit);
        }
        i = end;
    }
    return result;
}

// A tab: spaces up to the next 8-column stop of the line --fix writes (after
// a form feed, the stops start again: it begins a line of its own).
void mend_tab(int column, MendState& s) {
    const int at = static_cast<int>(s.cells.size() - s.piece_start);
    const int to = (at / kTabStop + 1) * kTabStop;
    mend_fault(s, column, true, kMendTab, 0, [&] {
        return "tab character (U+0009): a line holds printable characters only; --fix expands it to "
               "spaces up to the next 8-column stop (column " +
               std::to_string(to + 1) + ")";
    });
    ++s.out.counts[kMendTab];
    for (int i = at; i < to; ++i) s.cells.push_back({' ', column});
}

// What --fix does with a character it cannot spell.
std::string mend_unknown_fix(const MendState& s, bool several) {
    if (s.options.replace_unknown.empty()) return "--fix has no replacement";
    return "--fix writes `" + s.options.replace_unknown + "`" + (several ? " for each" : "") +
           " (--replace-unknown)";
}

void mend_flush_run(MendState& s) {
    UnknownRun& run = s.run;
    if (run.count == 0) return;
    const bool fixable = !s.options.replace_unknown.empty();
    mend_fault(s, run.first_column, fixable, kMendUnknown, 0, [&] {
        if (run.count == 1) return run.single + "; " + mend_unknown_fix(s, false);
        std::string text = std::to_string(run.count) + " characters from column " +
                           std::to_string(run.first_column) + " to " + std::to_string(run.last_column) +
                           " that --fix cannot spell (";
        for (size_t i = 0; i < run.named.size(); ++i) text += (i > 0 ? ", " : "") + run.named[i];
        if (run.count > static_cast<int>(run.named.size())) text += ", ...";
        return text + "); " + mend_unknown_fix(s, true);
    });
    run = UnknownRun{};
}

// A character --fix cannot spell: described (what, and short: named in a
// run), joined to the run it continues; --replace-unknown's character
// written for it when there is one.
void mend_unknown(MendState& s, int column, const std::string& what, const std::string& named) {
    UnknownRun& run = s.run;
    if (run.count++ == 0) {
        run.first_column = column;
        run.single = what;
    }
    run.last_column = column;
    if (run.named.size() < 3 && std::find(run.named.begin(), run.named.end(), named) == run.named.end())
        run.named.push_back(named);
    if (s.options.replace_unknown.empty()) return;
    ++s.out.counts[kMendUnknown];
    char32_t cp = 0;
    utf8_decode(s.options.replace_unknown.data(), s.options.replace_unknown.size(), &cp);
    s.cells.push_back({cp, column});
}

// A character the image cannot hold as it is (byte is its byte in
// the code page in use, below 32, or -1): its closest spelling, if it has one.
void mend_spelled(char32_t cp, int byte, int column, MendState& s) {
    std::string spelling;
    const bool found = spelling_find(cp, spelling);
    auto what = [&] {
        return byte < 0 ? char_describe(cp) + " is not in code page " + std::to_string(codepage_number())
                        : char_describe(cp) + " is code page " + std::to_string(codepage_number()) + "'s " +
                              mend_hex(static_cast<unsigned>(byte), "%02Xh") +
                              ", a control code in an image (below 32)";
    };
    if (!found) {
        mend_unknown(s, column, what(), char_describe(cp));
        return;
    }
    mend_flush_run(s);
    mend_fault(s, column, true, kMendReplaced, cp,
               [&] { return what() + "; " + mend_spelling_text(spelling); });
    ++s.out.counts[kMendReplaced];
    for (char c : spelling) s.cells.push_back({codepage_to_unicode(static_cast<uint8_t>(c)), column});
}

// Checks one character and appends what --fix writes for it to the cells.
void mend_character(const Unit& unit, bool first, MendState& s) {
    const int column = unit.column;
    if (!unit.valid) {
        std::string bytes;
        for (size_t i = unit.offset; i < unit.offset + unit.length; ++i)
            bytes.append(bytes.empty() ? "" : " ")
                .append(mend_hex(static_cast<unsigned char>(s.text[i]), "%02X"));
        const std::string named = (unit.length == 1 ? "byte " : "bytes ") + bytes;
        mend_unknown(
            s, column,
            named + (unit.length == 1 ? " is" : " are") + " not UTF-8 (the manual must be UTF-8 text)",
            named + " (not UTF-8)");
        return;
    }
    const char32_t cp = unit.code_point;
    if (cp == ' ' && s.run.count > 0) {  // spaces between characters --fix cannot spell keep their run
        s.cells.push_back({cp, column});
        return;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
        if (cp != '\t' && cp != '\f') {
            const std::string name = char_name(cp);
            // Formatted only here: done for every character, it was most of the tool's time.
            const std::string number = mend_hex(static_cast<unsigned>(cp), "U+%04X");
            const std::string named = "control character " + number + (name.empty() ? "" : " " + name);
            mend_unknown(s, column, named + ": a line holds printable characters only", named);
            return;
        }
    }
    const int byte = cp < 0x20 ? -1 : codepage_from_unicode(cp);
    if (byte < 0x20 && cp >= 0x20 && cp != 0xFEFF) {
        mend_spelled(cp, byte, column, s);
        return;
    }
    mend_flush_run(s);
    if (cp == 0xFEFF && first && column == 1) {
        mend_fault(s, column, true, kMendByteOrderMark, 0, [] {
            return std::string("byte-order mark (U+FEFF) at the start of the file; --fix drops it");
        });
        ++s.out.counts[kMendByteOrderMark];
        return;
    }
    if (cp == 0xFEFF) {
        mend_spelled(cp, byte, column, s);
        return;
    }
    if (cp == '\t') {
        mend_tab(column, s);
        return;
    }
    if (cp == '\f') {
        mend_fault(s, column, true, kMendFormFeed, 0, [] {
            return std::string(
                "form feed (U+000C, a page break): a line holds printable characters only; --fix makes it an "
                "empty line");
        });
        ++s.out.counts[kMendFormFeed];
        s.cells.push_back({'\f', column});
        s.piece_start = s.cells.size();
        return;
    }
    s.cells.push_back({cp, column});
}

// Wraps one piece of a line (cells from..to, no form feed in them) at spaces
// into lines of at most 80 characters; a continuation keeps the piece's
// indentation. The rest of the piece is never copied: it is the margin,
// then the cells from base on.
void mend_wrap(size_t from, size_t to, MendState& s) {
    const std::vector<Cell>& cells = s.cells;
    MendedLine& out = s.out;
    // Trailing blanks show nothing and may push a line past 80 columns.
    size_t kept = to;
    while (kept > from && cells[kept - 1].code_point == ' ') --kept;
    if (kept < to) {
        if (to - from > kLineWidth && kept - from <= kLineWidth) {
            mend_fault(s, cells[from + kLineWidth].column, true, kMendTrimmed, 0, [&] {
                return "line is " + std::to_string(to - from) + " characters long, " +
                       std::to_string(to - kept) + " of them blanks at its end; --fix trims them";
            });
        }
        ++out.counts[kMendTrimmed];
        to = kept;
    }
    auto emit = [&](auto cell_at, size_t count) {
        std::string text;
        for (size_t k = 0; k < count; ++k) text += char_utf8(cell_at(k).code_point);
        out.lines.push_back(std::move(text));
        out.widths.push_back(static_cast<int>(count));
    };
    const size_t length = to - from;
    if (length <= kLineWidth) {
        emit([&](size_t k) -> const Cell& { return cells[from + k]; }, length);
        return;
    }
    size_t indent = 0;
    while (indent < length && cells[from + indent].code_point == ' ') ++indent;
    if (indent > kLineWidth / 2) indent = 0;
    size_t margin = 0;  // margin cells at the start of the rest (none in the first piece)
    size_t base = from;
    auto at = [&](size_t k) -> const Cell& {
        return k < margin ? cells[from + k] : cells[base + k - margin];
    };
    auto rest_size = [&] { return margin + (to - base); };
    const size_t lead = indent;
    int pieces = 0;
    int cuts = 0;
    std::string cut_text;
    size_t word_end_cell = 0;  // where the word last cut ends, in cells
    while (rest_size() > kLineWidth) {
        size_t space = kLineWidth;
        while (space > lead && at(space).code_point != ' ') --space;
        size_t end = space;
        size_t next = space + 1;
        if (space <= lead) {  // no space after the indentation: the word is cut
            end = kLineWidth;
            next = kLineWidth;
            const size_t cell = base + end - margin;
            if (word_end_cell <= cell) {
                word_end_cell = cell;
                while (word_end_cell < to && cells[word_end_cell].code_point != ' ') ++word_end_cell;
            }
            const int word = static_cast<int>(margin + (word_end_cell - base) - lead);
            out.cuts.push_back({s.line, at(end).column,
                                "a word of " + std::to_string(word) +
                                    " characters is longer than a line; --fix cut it after column 80",
                                true, kMendCut, 0});
            ++out.counts[kMendCut];
            if (cuts++ < 3) cut_text += ", cutting a word of " + std::to_string(word) + " characters";
        }
        while (end > lead && at(end - 1).code_point == ' ') --end;
        while (next < rest_size() && at(next).code_point == ' ') ++next;
        emit(at, end);
        ++pieces;
        base = base + next - margin;
        margin = indent;
    }
    emit(at, rest_size());
    ++pieces;
    if (cuts > 3) cut_text += " and " + std::to_string(cuts - 3) + " more cuts";
    mend_fault(s, cells[from + kLineWidth].column, true, kMendWrapped, 0, [&] {
        return "line is " + std::to_string(length) +
               " characters long, at most 80 characters fit; --fix wraps it at spaces into " +
               std::to_string(pieces) + " lines" + cut_text;
    });
    ++out.counts[kMendWrapped];
}

}  // namespace

void mend_line(const std::string& raw, int line, bool had_line_feed, const MendOptions& options,
               MendSink& sink, MendedLine& out) {
    out = MendedLine{};
    size_t size = raw.size();
    if (had_line_feed && size > 0 && raw[size - 1] == '\r') {
        --size;
        ++out.counts[kMendLineEnd];
    }
    const std::string text = raw.substr(0, size);
    MendState s(text, line, options, sink, out);
    const std::vector<Unit> units = mend_decode(text);
    out.characters = static_cast<int>(units.size());
    s.cells.reserve(units.size());
    for (const Unit& unit : mend_compose_units(units, s)) mend_character(unit, line == 1, s);
    mend_flush_run(s);
    // A form feed ends the text before it and stands as an empty line of its own.
    size_t from = 0;
    bool any = false;
    for (size_t i = 0; i < s.cells.size(); ++i) {
        if (s.cells[i].code_point != '\f') continue;
        if (i > from) mend_wrap(from, i, s);
        out.lines.emplace_back();
        out.widths.push_back(0);
        from = i + 1;
        any = true;
    }
    if (from < s.cells.size() || !any) mend_wrap(from, s.cells.size(), s);
}

std::string mend_count_text(MendKind kind, int count) {
    const bool one = count == 1;
    std::string n = std::to_string(count) + " ";
    switch (kind) {
        case kMendByteOrderMark: return n + (one ? "byte-order mark dropped" : "byte-order marks dropped");
        case kMendLineEnd: return n + (one ? "CR LF line end" : "CR LF line ends") + " made LF";
        case kMendFormFeed: return n + (one ? "form feed made an empty line" : "form feeds made empty lines");
        case kMendTab: return n + (one ? "tab" : "tabs") + " expanded";
        case kMendComposed: return n + (one ? "accent" : "accents") + " composed";
        case kMendReplaced: return n + (one ? "character" : "characters") + " replaced";
        case kMendTrimmed: return n + (one ? "line" : "lines") + " trimmed of trailing blanks";
        case kMendWrapped: return n + (one ? "line" : "lines") + " wrapped";
        case kMendCut: return n + (one ? "word" : "words") + " cut";
        case kMendUnknown: return n + (one ? "character" : "characters") + " without a spelling replaced";
        case kMendKinds: break;
    }
    return n;
}
