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
#include <cstdio>
#include <cstdlib>

#include "codepage/cp437.h"
#include "tools/image/char_names.h"
#include "tools/image/cp437_spelling.h"

namespace {

constexpr int kLineWidth = 80;
constexpr int kTabStop = 8;

struct Unit {
    char32_t code_point = 0;
    int column = 0;
    bool valid = true;  // false: a run of bytes that is not UTF-8
    std::string bytes;  // the bytes of an invalid run
};

struct Cell {
    char32_t code_point;  // what --fix writes: a code page 437 glyph of 32 or more
    int column;           // where it came from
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
    for (char c : bytes) text += char_utf8(cp437_to_unicode(static_cast<uint8_t>(c)));
    return text + "`";
}

void mend_fault(MendedLine& out, int line, int column, std::string message, bool fixable) {
    out.faults.push_back({line, column, std::move(message), fixable});
}

// Splits the line into characters; a byte that starts no UTF-8 character,
// with the continuation bytes after it, is one invalid unit.
std::vector<Unit> mend_decode(const std::string& text) {
    std::vector<Unit> units;
    size_t at = 0;
    while (at < text.size()) {
        Unit unit;
        unit.column = static_cast<int>(units.size()) + 1;
        const int used = cp437_utf8_decode(text.data() + at, text.size() - at, &unit.code_point);
        if (used > 0) {
            at += static_cast<size_t>(used);
        } else {
            unit.valid = false;
            unit.bytes += text[at++];
            while (at < text.size() && unit.bytes.size() < 4 &&
                   (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                unit.bytes += text[at++];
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
        const int used = cp437_utf8_decode(reinterpret_cast<const char*>(composed) + at,
                                           static_cast<size_t>(length) - at, &c);
        if (used <= 0) break;
        result += c;
        at += static_cast<size_t>(used);
    }
    std::free(composed);
    return result;
}

// Composes each letter with the combining accents that follow it. Returns
// the units to check, a composed letter in its letter's place.
std::vector<Unit> mend_compose_units(const std::vector<Unit>& units, int line, MendedLine& out) {
    std::vector<Unit> result;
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
            mend_fault(out, line, units[i + 1].column,
                       "decomposed accent: `" + char_utf8(units[i].code_point) + "` followed by " + accents +
                           "; --fix composes them into " +
                           (composed.size() == 1 ? char_describe(composed[0]) : "`" + into + "`"),
                       true);
            ++out.counts[kMendComposed];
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
void mend_tab(int column, int line, std::vector<Cell>& cells, MendedLine& out) {
    size_t start = cells.size();
    while (start > 0 && cells[start - 1].code_point != '\f') --start;
    const int at = static_cast<int>(cells.size() - start);
    const int to = (at / kTabStop + 1) * kTabStop;
    mend_fault(out, line, column,
               "tab character (U+0009): a line holds printable characters only; --fix expands it to "
               "spaces up to the next 8-column stop (column " +
                   std::to_string(to + 1) + ")",
               true);
    ++out.counts[kMendTab];
    for (int i = at; i < to; ++i) cells.push_back({' ', column});
}

// A character the image cannot hold as it is (byte is its code page 437
// byte, below 32, or -1): its closest spelling, if it has one.
void mend_spelled(char32_t cp, int byte, int column, int line, std::vector<Cell>& cells, MendedLine& out) {
    std::string spelling;
    const bool found = spelling_find(cp, spelling);
    const std::string what = byte < 0 ? char_describe(cp) + " is not in code page 437"
                                      : char_describe(cp) + " is code page 437's " +
                                            mend_hex(static_cast<unsigned>(byte), "%02Xh") +
                                            ", a control code in an image (below 32)";
    mend_fault(out, line, column,
               what + "; " + (found ? mend_spelling_text(spelling) : "--fix has no replacement"), found);
    if (!found) return;
    ++out.counts[kMendReplaced];
    for (char c : spelling) cells.push_back({cp437_to_unicode(static_cast<uint8_t>(c)), column});
}

// Checks one character and appends what --fix writes for it to cells.
void mend_character(const Unit& unit, int line, bool first, std::vector<Cell>& cells, MendedLine& out) {
    const int column = unit.column;
    if (!unit.valid) {
        std::string bytes;
        for (char c : unit.bytes)
            bytes += (bytes.empty() ? "" : " ") + mend_hex(static_cast<unsigned char>(c), "%02X");
        mend_fault(out, line, column,
                   (unit.bytes.size() == 1 ? "byte " + bytes + " is" : "bytes " + bytes + " are") +
                       " not UTF-8 (the manual must be UTF-8 text); --fix has no replacement",
                   false);
        return;
    }
    const char32_t cp = unit.code_point;
    const std::string number = mend_hex(static_cast<unsigned>(cp), "U+%04X");
    if (cp == 0xFEFF && first && column == 1) {
        mend_fault(out, line, column, "byte-order mark (U+FEFF) at the start of the file; --fix drops it",
                   true);
        ++out.counts[kMendByteOrderMark];
        return;
    }
    if (cp == '\t') {
        mend_tab(column, line, cells, out);
        return;
    }
    if (cp == '\f') {
        mend_fault(
            out, line, column,
            "form feed (U+000C, a page break): a line holds printable characters only; --fix makes it an "
            "empty line",
            true);
        ++out.counts[kMendFormFeed];
        cells.push_back({'\f', column});
        return;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
        const std::string name = char_name(cp);
        mend_fault(out, line, column,
                   "control character " + number + (name.empty() ? "" : " " + name) +
                       ": a line holds printable characters only; --fix has no replacement",
                   false);
        return;
    }
    const int byte = cp437_from_unicode(cp);
    if (byte >= 0x20) {
        cells.push_back({cp, column});
        return;
    }
    mend_spelled(cp, byte, column, line, cells, out);
}

std::string mend_text(const std::vector<Cell>& cells, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += char_utf8(cells[i].code_point);
    return text;
}

// Wraps one piece of a line (no form feed in it) at spaces into lines of at
// most 80 characters; a continuation keeps the piece's indentation.
void mend_wrap(const std::vector<Cell>& cells, int line, MendedLine& out) {
    if (static_cast<int>(cells.size()) <= kLineWidth) {
        out.lines.push_back(mend_text(cells, 0, cells.size()));
        return;
    }
    size_t indent = 0;
    while (indent < cells.size() && cells[indent].code_point == ' ') ++indent;
    if (indent > kLineWidth / 2) indent = 0;
    const std::vector<Cell> margin(cells.begin(), cells.begin() + static_cast<long>(indent));
    std::vector<Cell> rest = cells;
    size_t lead = indent;  // the indentation at the start of rest
    int pieces = 0;
    std::vector<int> cut_words;
    while (static_cast<int>(rest.size()) > kLineWidth) {
        size_t space = kLineWidth;
        while (space > lead && rest[space].code_point != ' ') --space;
        size_t end = space;
        size_t next = space + 1;
        if (space <= lead) {  // no space after the indentation: the word is cut
            end = kLineWidth;
            next = kLineWidth;
            size_t word_end = end;
            while (word_end < rest.size() && rest[word_end].code_point != ' ') ++word_end;
            const int word = static_cast<int>(word_end - lead);
            out.cuts.push_back({line, rest[end].column,
                                "a word of " + std::to_string(word) +
                                    " characters is longer than a line; --fix cut it after column 80",
                                true});
            ++out.counts[kMendCut];
            cut_words.push_back(word);
        }
        while (end > lead && rest[end - 1].code_point == ' ') --end;
        while (next < rest.size() && rest[next].code_point == ' ') ++next;
        out.lines.push_back(mend_text(rest, 0, end));
        ++pieces;
        std::vector<Cell> following = margin;
        following.insert(following.end(), rest.begin() + static_cast<long>(next), rest.end());
        rest = std::move(following);
        lead = indent;
    }
    out.lines.push_back(mend_text(rest, 0, rest.size()));
    ++pieces;
    std::string message = "line is " + std::to_string(cells.size()) +
                          " characters long, at most 80 characters fit; --fix wraps it at spaces into " +
                          std::to_string(pieces) + " lines";
    for (int word : cut_words) message += ", cutting a word of " + std::to_string(word) + " characters";
    mend_fault(out, line, cells[kLineWidth].column, message, true);
    ++out.counts[kMendWrapped];
}

}  // namespace

void mend_line(const std::string& raw, int line, bool had_line_feed, MendedLine& out) {
    out = MendedLine{};
    std::string text = raw;
    if (had_line_feed && !text.empty() && text.back() == '\r') {
        text.pop_back();
        ++out.counts[kMendLineEnd];
    }
    const std::vector<Unit> units = mend_decode(text);
    out.characters = static_cast<int>(units.size());
    std::vector<Cell> cells;
    for (const Unit& unit : mend_compose_units(units, line, out))
        mend_character(unit, line, line == 1, cells, out);
    // A form feed ends the text before it and stands as an empty line of its own.
    std::vector<Cell> piece;
    bool any = false;
    for (const Cell& cell : cells) {
        if (cell.code_point != '\f') {
            piece.push_back(cell);
            continue;
        }
        if (!piece.empty()) mend_wrap(piece, line, out);
        out.lines.emplace_back();
        piece.clear();
        any = true;
    }
    if (!piece.empty() || !any) mend_wrap(piece, line, out);
    std::stable_sort(out.faults.begin(), out.faults.end(),
                     [](const ManualFault& a, const ManualFault& b) { return a.column < b.column; });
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
        case kMendWrapped: return n + (one ? "line" : "lines") + " wrapped";
        case kMendCut: return n + (one ? "word" : "words") + " cut";
        case kMendKinds: break;
    }
    return n;
}
