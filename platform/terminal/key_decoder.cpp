// Decoding order for a byte string that starts with Esc: the terminfo table
// (longest match, waiting while a longer entry could still match), then the
// generic CSI ("Esc [") and SS3 ("Esc O") grammars, then Esc Esc (Esc, or an
// Alt-modified sequence dropped whole) and Esc with any other byte (an Alt
// key, dropped). Modifier parameters (xterm's "1;5A") pick the PC's shifted,
// Ctrl or Alt scan code where the PC has one. Nothing recurses and no scan
// runs past kKeySequenceMost bytes, so a run of Esc bytes or a flood of
// digits costs the same per byte as a key.
#include "platform/terminal/key_decoder.h"

#include <cstring>

#include "codepage/utf8.h"
#include "platform/pc_keys.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8); Meta
// has no PC equivalent.
int pc_modifiers(int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    return ((bits & 1) != 0 ? kPcShift : 0) | ((bits & 2) != 0 ? kPcAlt : 0) |
           ((bits & 4) != 0 ? kPcCtrl : 0);
}

Decoded make_key(size_t length, KeyOut out) { return {DecodeKind::kKey, length, out, {}}; }
Decoded make_dropped(size_t length) { return {DecodeKind::kDropped, length, {}, {}}; }
Decoded make_incomplete() { return {DecodeKind::kIncomplete, 0, {}, {}}; }
Decoded make_mouse(size_t length, MouseReport report) { return {DecodeKind::kMouse, length, {}, report}; }
Decoded make_overlong(size_t length) { return {DecodeKind::kOverlong, length, {}, {}}; }
Decoded make_string_start(size_t length, bool eight_bit) {
    return {DecodeKind::kStringStart, length, {}, {}, eight_bit};
}

// Bytes that were cut off: wait for more, or drop what there is.
Decoded cut_off(size_t have, bool more_may_follow) {
    return more_may_follow ? make_incomplete() : make_dropped(have);
}

Decoded extended(size_t length, PcKey key, int modifier) {
    return make_key(length, key_extended(pc_scan(key, pc_modifiers(modifier))));
}

// ---- The terminfo table -----------------------------------------------------

struct TableMatch {
    const KeyTable::Entry* entry = nullptr;
    bool could_grow = false;  // the bytes are a proper prefix of some entry
};

TableMatch table_lookup(const KeyTable& table, const uint8_t* bytes, size_t size) {
    TableMatch match;
    for (size_t i = 0; i < table.entries.size(); ++i) {
        if (size >= 2 && static_cast<uint8_t>(table.second_bytes[i]) != bytes[1]) continue;
        const KeyTable::Entry& e = table.entries[i];
        const size_t n = e.sequence.size();
        if (n <= size) {
            if (std::memcmp(e.sequence.data(), bytes, n) == 0 &&
                (match.entry == nullptr || n > match.entry->sequence.size()))
                match.entry = &e;
        } else if (std::memcmp(e.sequence.data(), bytes, size) == 0) {
            match.could_grow = true;
        }
    }
    return match;
}

// ---- CSI --------------------------------------------------------------------

struct Csi {
    size_t length = 0;  // through the final byte
    char marker = 0;    // a private marker: < = > ?
    int params[4] = {0, 0, 0, 0};
    int count = 0;  // parameters seen
    bool intermediate = false;
    char final = 0;
};

enum class Parse { kDone, kCutOff, kMalformed, kOverlong };

// Parses a CSI sequence from position start, after its introducer ("Esc [",
// or the 8-bit CSI). On kMalformed, length is where the foreign byte stands
// (the bytes before it are dropped); on kOverlong, kKeySequenceMost bytes
// were read without reaching the final byte.
Parse parse_csi(const uint8_t* bytes, size_t size, size_t start, Csi* csi) {
    size_t i = start;
    if (size > kKeySequenceMost) size = kKeySequenceMost;
    if (i < size && bytes[i] != 0 && std::strchr("<=>?", bytes[i]) != nullptr)
        csi->marker = static_cast<char>(bytes[i++]);
    bool in_param = false;
    for (; i < size && bytes[i] >= 0x30 && bytes[i] <= 0x3F; ++i) {
        const uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (!in_param) ++csi->count;
            in_param = true;
            int& p = csi->params[csi->count <= 4 ? csi->count - 1 : 3];
            if (p < 10000) p = p * 10 + (b - '0');
        } else {
            if (!in_param) ++csi->count;  // an empty parameter
            in_param = false;
        }
    }
    for (; i < size && bytes[i] >= 0x20 && bytes[i] <= 0x2F; ++i) csi->intermediate = true;
    csi->length = i;
    if (i == kKeySequenceMost) return Parse::kOverlong;
    if (i == size) return Parse::kCutOff;
    if (bytes[i] < 0x40 || bytes[i] > 0x7E) return Parse::kMalformed;
    csi->final = static_cast<char>(bytes[i]);
    csi->length = i + 1;
    return Parse::kDone;
}

// "Esc [ n ~": the VT220 editing and function keys, and the start of a
// bracketed paste (its end, met outside a paste, is dropped).
Decoded csi_tilde(const Csi& c) {
    const int modifier = c.count >= 2 ? c.params[1] : 1;
    if (c.params[0] == 200 && c.count == 1) return {DecodeKind::kPasteStart, c.length, {}, {}};
    switch (c.params[0]) {
        case 1:
        case 7: return extended(c.length, PcKey::kHome, modifier);
        case 2: return extended(c.length, PcKey::kIns, modifier);
        case 3: return extended(c.length, PcKey::kDel, modifier);
        case 4:
        case 8: return extended(c.length, PcKey::kEnd, modifier);
        case 5: return extended(c.length, PcKey::kPgUp, modifier);
        case 6: return extended(c.length, PcKey::kPgDn, modifier);
        default: break;
    }
    const int n = c.params[0];
    if (n >= 11 && n <= 15) return extended(c.length, pc_function_key(n - 10), modifier);
    if (n >= 17 && n <= 21) return extended(c.length, pc_function_key(n - 11), modifier);
    if (n == 23 || n == 24) return extended(c.length, pc_function_key(n - 12), modifier);
    return make_dropped(c.length);
}

// The final letters shared by the CSI and SS3 forms of cursor and F1-F4
// keys: 1 with the key in key, else 0.
int letter_key(char final, PcKey* key) {
    switch (final) {
        case 'A': *key = PcKey::kUp; return 1;
        case 'B': *key = PcKey::kDown; return 1;
        case 'C': *key = PcKey::kRight; return 1;
        case 'D': *key = PcKey::kLeft; return 1;
        case 'H': *key = PcKey::kHome; return 1;
        case 'F': *key = PcKey::kEnd; return 1;
        case 'P': *key = PcKey::kF1; return 1;
        case 'Q': *key = PcKey::kF2; return 1;
        case 'R': *key = PcKey::kF3; return 1;
        case 'S': *key = PcKey::kF4; return 1;
        default: return 0;
    }
}

// The old mouse report "Esc [ M" and three bytes of button, column, row + 32.
Decoded x10_mouse(const uint8_t* bytes, size_t size, bool more_may_follow) {
    if (size < 6) return cut_off(size, more_may_follow);
    const int button = bytes[3] - 32;
    return make_mouse(6, {button, bytes[4] - 32, bytes[5] - 32, (button & 0x43) == 3});
}

Decoded decode_csi(const uint8_t* bytes, size_t size, bool more_may_follow) {
    if (size >= 3 && bytes[2] == '[') {  // the Linux console's F1-F5: "Esc [ [ A".."E"
        if (size < 4) return cut_off(size, more_may_follow);
        if (bytes[3] >= 'A' && bytes[3] <= 'E') return extended(4, pc_function_key(bytes[3] - 'A' + 1), 1);
        return make_dropped(bytes[3] >= 0x20 ? 4 : 3);
    }
    Csi c;
    const Parse parse = parse_csi(bytes, size, 2, &c);
    if (parse == Parse::kCutOff) return cut_off(size, more_may_follow);
    if (parse == Parse::kOverlong) return make_overlong(c.length);
    if (parse == Parse::kMalformed) return make_dropped(c.length);
    if (c.marker == '<' && (c.final == 'M' || c.final == 'm') && c.count >= 3 && !c.intermediate)
        return make_mouse(c.length, {c.params[0], c.params[1], c.params[2], c.final == 'm'});
    if (c.marker != 0 || c.intermediate) return make_dropped(c.length);
    if (c.final == 'M' && c.count == 0) return x10_mouse(bytes, size, more_may_follow);
    if (c.final == '~') return csi_tilde(c);
    if (c.final == 'Z') return make_key(c.length, key_extended(kPcScanShiftTab));
    // A key's first parameter is 1 or absent and its modifier at most 16;
    // anything else with these finals is a report (the cursor position's
    // "CSI row;col R"), not a key.
    const int modifier = c.count >= 2 ? c.params[1] : 1;
    PcKey key{};
    if (letter_key(c.final, &key) == 1 && c.params[0] <= 1 && modifier <= 16 && c.count <= 2)
        return extended(c.length, key, modifier);
    return make_dropped(c.length);
}

// ---- SS3 --------------------------------------------------------------------

Decoded decode_ss3(const uint8_t* bytes, size_t size, bool more_may_follow) {
    size_t i = 2;
    int modifier = 0;
    const size_t most = size < kKeySequenceMost ? size : kKeySequenceMost;
    for (; i < most && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
        if (modifier < 100) modifier = modifier * 10 + (bytes[i] - '0');
    if (i == kKeySequenceMost) return make_overlong(i);
    if (i == size) return cut_off(size, more_may_follow);
    const uint8_t final = bytes[i];
    if (final < 0x40 || final > 0x7E) return make_dropped(i);
    const size_t length = i + 1;
    PcKey key{};
    if (letter_key(static_cast<char>(final), &key) == 1) return extended(length, key, modifier);
    if (final == 'M') return make_key(length, key_ordinary(kPcEnter));  // keypad Enter
    if (final == 'X') return make_key(length, key_ordinary('='));
    if (final >= 'j' && final <= 'y')
        return make_key(length, key_ordinary(static_cast<uint8_t>(final - 'j' + '*')));
    return make_dropped(length);
}

// ---- 8-bit controls ---------------------------------------------------------

// The byte after Esc that opens a control string: OSC, DCS, APC, PM, SOS.
bool string_after_esc(uint8_t b) { return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X'; }

// The C1 controls that open a control string: DCS, SOS, OSC, PM, APC.
bool opens_string(uint8_t c1) { return c1 == 0x90 || c1 == 0x98 || c1 == 0x9D || c1 == 0x9E || c1 == 0x9F; }

// A C1 control at bytes[at - 1] (the byte itself, or after C2 in UTF-8):
// a string's start, a CSI sequence dropped whole, or nothing to decode
// (length 0: the bytes are an ordinary character).
Decoded decode_c1(const uint8_t* bytes, size_t size, size_t at, bool more_may_follow) {
    const uint8_t c1 = bytes[at - 1];
    if (opens_string(c1)) return make_string_start(at, at == 1);
    if (c1 != 0x9B) return {DecodeKind::kDropped, 0, {}, {}};
    Csi c;
    const Parse parse = parse_csi(bytes, size, at, &c);
    if (parse == Parse::kCutOff) return cut_off(size, more_may_follow);
    if (parse == Parse::kOverlong) return make_overlong(c.length);
    return make_dropped(c.length);
}

// ---- Ordinary bytes ---------------------------------------------------------

// The length of the UTF-8 sequence a lead byte opens, or 0 for a byte that
// cannot open one.
size_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A typed non-ASCII character: its code page 437 byte, or dropped. A glyph
// that code page 437 keeps below 20h (a smiley, an arrow) would read as a
// control key, so it is dropped too. `skip` bytes precede the character.
Decoded decode_utf8(const uint8_t* bytes, size_t size, size_t skip, bool more_may_follow) {
    const size_t need = utf8_length(bytes[skip]);
    if (need == 0) return make_dropped(skip + 1);
    for (size_t i = 1; i < need; ++i) {
        if (skip + i == size) return cut_off(size, more_may_follow);
        if ((bytes[skip + i] & 0xC0) != 0x80) return make_dropped(skip + i);
    }
    char32_t code_point = 0;
    const int n = utf8_decode(reinterpret_cast<const char*>(bytes + skip), need, &code_point);
    const int byte = n > 0 ? pc_typed_byte(code_point) : -1;
    if (skip != 0 || byte < 0) return make_dropped(skip + need);
    return make_key(need, key_ordinary(static_cast<uint8_t>(byte)));
}

Decoded decode_ordinary(const uint8_t* bytes, size_t size, bool more_may_follow) {
    const uint8_t b = bytes[0];
    if (b == 0x00) return make_key(1, key_extended(kPcScanCtrlAt));
    if (b == 0x7F || b == 0x08) return make_key(1, key_ordinary(kPcBackspace));
    if (b < 0x80) return make_key(1, key_ordinary(b));
    if (b >= 0x80 && b <= 0x9F) {
        const Decoded c1 = decode_c1(bytes, size, 1, more_may_follow);
        if (c1.length != 0 || c1.kind == DecodeKind::kIncomplete) return c1;
    }
    // A C1 control as UTF-8 encodes it.
    if (b == 0xC2 && size >= 2 && bytes[1] >= 0x80 && bytes[1] <= 0x9F) {
        const Decoded c1 = decode_c1(bytes, size, 2, more_may_follow);
        if (c1.length != 0 || c1.kind == DecodeKind::kIncomplete) return c1;
    }
    return decode_utf8(bytes, size, 0, more_may_follow);
}

// ---- Esc --------------------------------------------------------------------

// Esc and what follows it, where a second Esc is not looked past: it is
// the Esc key, one byte.
Decoded decode_escape_once(const KeyTable& table, const uint8_t* bytes, size_t size, bool more_may_follow) {
    const TableMatch match = table_lookup(table, bytes, size);
    if (match.could_grow && more_may_follow) return make_incomplete();
    if (match.entry != nullptr) return make_key(match.entry->sequence.size(), match.entry->out);
    if (size == 1) return more_may_follow ? make_incomplete() : make_key(1, key_ordinary(kEsc));
    switch (bytes[1]) {
        case '[': return decode_csi(bytes, size, more_may_follow);
        case 'O': return decode_ss3(bytes, size, more_may_follow);
        case kEsc: return make_key(1, key_ordinary(kEsc));
        default: break;
    }
    if (string_after_esc(bytes[1])) return make_string_start(2, false);
    // Where the terminal joins a held Esc with the key typed after it, Esc
    // and a key is both keys: the reader has no Alt keys to lose.
    if (table.escape_joins) return make_key(1, key_ordinary(kEsc));
    if (bytes[1] >= 0x80) return decode_utf8(bytes, size, 1, more_may_follow);
    return make_dropped(2);  // Alt and a key
}

// Esc Esc: two Esc keys, or Alt with an escape sequence (rxvt's Alt-Up is
// "Esc Esc [ A"), which is dropped whole; but where the terminal joins a
// held Esc with what follows, the Esc key and then the sequence. A mouse
// report, a paste's start or a control string after Esc is never
// Alt-modified (Alt with the mouse is a bit of the report): there the Esc
// is the key on any terminal. Only the Esc right before a sequence can be
// its Alt: in a run of Esc bytes each earlier one is the key.
Decoded decode_double_escape(const KeyTable& table, const uint8_t* bytes, size_t size, bool more_may_follow) {
    const Decoded inner = decode_escape_once(table, bytes + 1, size - 1, more_may_follow);
    if (inner.kind == DecodeKind::kIncomplete) return inner;
    const bool alt = inner.length > 1 && !table.escape_joins && inner.kind != DecodeKind::kMouse &&
                     inner.kind != DecodeKind::kPasteStart && inner.kind != DecodeKind::kStringStart;
    if (alt && inner.kind == DecodeKind::kOverlong) return make_overlong(1 + inner.length);
    if (alt) return make_dropped(1 + inner.length);
    return make_key(1, key_ordinary(kEsc));
}

Decoded decode_escape(const KeyTable& table, const uint8_t* bytes, size_t size, bool more_may_follow) {
    if (size >= 2 && bytes[1] == kEsc) {
        const TableMatch match = table_lookup(table, bytes, size);
        if (match.could_grow && more_may_follow) return make_incomplete();
        if (match.entry != nullptr) return make_key(match.entry->sequence.size(), match.entry->out);
        return decode_double_escape(table, bytes, size, more_may_follow);
    }
    return decode_escape_once(table, bytes, size, more_may_follow);
}

// ---- Strings and overlong sequences being dropped ----------------------------

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kCancel = 0x18;
constexpr uint8_t kSubstitute = 0x1A;

// Drops what bytes[0, size) holds of the string or sequence being skipped
// and returns the bytes taken; stream->skip is kNone once its end was met.
// A string ends with BEL, ST (Esc \, or the C1 ST), CAN or SUB; an Esc that
// is not ST ends it too and is left to be decoded (a terminal's string is
// never cut by one, so that Esc starts the next sequence).
size_t skip_bytes(KeyStream* stream, const uint8_t* bytes, size_t size, bool more_may_follow) {
    size_t at = 0;
    if (stream->skip == KeySkip::kSequence) {
        for (; at < size; ++at) {
            if (bytes[at] >= 0x20 && bytes[at] <= 0x3F) continue;
            if (bytes[at] >= 0x40 && bytes[at] <= 0x7E) ++at;  // the final byte
            stream->skip = KeySkip::kNone;
            break;
        }
        return at;
    }
    for (; at < size; ++at) {
        const uint8_t b = bytes[at];
        if (b == kBell || b == kCancel || b == kSubstitute ||
            (b == 0x9C && stream->skip == KeySkip::kEightBitString)) {
            stream->skip = KeySkip::kNone;
            return at + 1;
        }
        if (b != kEsc && b != 0xC2) continue;
        if (at + 1 == size) {
            if (more_may_follow) return at;  // the rest of an ST may follow
            continue;
        }
        if (b == 0xC2 && bytes[at + 1] != 0x9C) continue;
        stream->skip = KeySkip::kNone;
        return b == 0xC2 || bytes[at + 1] == '\\' ? at + 2 : at;
    }
    return at;
}

// ---- Pastes ------------------------------------------------------------------

constexpr uint8_t kPasteEnd[] = {kEsc, '[', '2', '0', '1', '~'};
constexpr size_t kPasteEndLength = sizeof kPasteEnd;

const KeyTable kNoKeys;

// The pasted bytes of bytes[0, size), up to the paste's end or its last
// allowed byte: typed characters when text is wanted (printable ASCII, and
// UTF-8 that code page 437 has), nothing else; a control string inside
// is dropped whole. Returns the bytes taken, the end
// included when it was met (and the paste is then closed).
size_t decode_paste(KeyStream* stream, const uint8_t* bytes, size_t size, std::vector<uint8_t>* keys) {
    const size_t room = kPasteMostBytes - stream->paste_bytes;
    const bool last = size >= room;  // the paste ends here, whatever follows
    if (last) size = room;
    const auto* end = static_cast<const uint8_t*>(memmem(bytes, size, kPasteEnd, kPasteEndLength));
    size_t text = end != nullptr ? static_cast<size_t>(end - bytes) : size;
    if (end == nullptr && !last) {
        // The end may have been cut off after its first bytes.
        for (size_t n = kPasteEndLength - 1; n > 0; --n) {
            if (n <= size && std::memcmp(bytes + size - n, kPasteEnd, n) == 0) {
                text = size - n;
                break;
            }
        }
    }
    const bool more = end == nullptr && !last;  // the text may go on in the next piece
    size_t at = text;
    if (stream->text_wanted)
        at = 0;
    else
        stream->skip = KeySkip::kNone;
    while (at < text) {
        if (stream->skip != KeySkip::kNone) {
            at += skip_bytes(stream, bytes + at, text - at, more);
            if (stream->skip != KeySkip::kNone) break;
            continue;
        }
        const uint8_t b = bytes[at];
        if (b == kEsc) {
            // Esc alone is a control character, dropped; a control string
            // after it is dropped whole.
            if (at + 1 == text && more) break;
            const bool opens = at + 1 < text && string_after_esc(bytes[at + 1]);
            if (opens) stream->skip = KeySkip::kString;
            at += opens ? 2 : 1;
            continue;
        }
        if (b < 0x80) {
            if (b >= 0x20 && b != 0x7F) keys->push_back(b);
            ++at;
            continue;
        }
        const Decoded d = keydecode_next(kNoKeys, bytes + at, text - at, more);
        if (d.kind == DecodeKind::kIncomplete) break;  // the rest is still to come
        if (d.kind == DecodeKind::kKey) keys->push_back(d.key.bytes[0]);
        if (d.kind == DecodeKind::kStringStart)
            stream->skip = d.eight_bit ? KeySkip::kEightBitString : KeySkip::kString;
        if (d.kind == DecodeKind::kOverlong) stream->skip = KeySkip::kSequence;
        at += d.length;
    }
    size_t taken = at;
    if (!more && at == text) {
        stream->in_paste = false;
        stream->skip = KeySkip::kNone;
        if (end != nullptr) taken = text + kPasteEndLength;
    }
    stream->paste_bytes += taken;
    return taken;
}

}  // namespace

KeyOut key_ordinary(uint8_t ch) { return {{ch, 0}, 1}; }

KeyOut key_extended(uint8_t scan) { return {{0, scan}, 2}; }

void keytable_add(KeyTable* table, const char* sequence, KeyOut out) {
    if (sequence == nullptr) return;
    if (sequence[0] != '\x1b' || sequence[1] == '\0') return;
    table->entries.push_back({sequence, out});
    table->second_bytes += sequence[1];
}

Decoded keydecode_next(const KeyTable& table, const uint8_t* bytes, size_t size, bool more_may_follow) {
    if (bytes[0] == kEsc) return decode_escape(table, bytes, size, more_may_follow);
    return decode_ordinary(bytes, size, more_may_follow);
}

size_t keystream_decode(const KeyTable& table, KeyStream* stream, const uint8_t* bytes, size_t size,
                        bool more_may_follow, std::vector<uint8_t>* keys, std::vector<MouseReport>* mouse) {
    size_t at = 0;
    while (at < size) {
        if (stream->in_paste) {
            at += decode_paste(stream, bytes + at, size - at, keys);
            if (stream->in_paste) break;  // what is left waits for more of the paste
            continue;
        }
        if (stream->skip != KeySkip::kNone) {
            at += skip_bytes(stream, bytes + at, size - at, more_may_follow);
            if (stream->skip != KeySkip::kNone) break;  // an ST's first byte waits for its second
            continue;
        }
        const Decoded d = keydecode_next(table, bytes + at, size - at, more_may_follow);
        if (d.kind == DecodeKind::kIncomplete) break;
        if (d.kind == DecodeKind::kKey) keys->insert(keys->end(), d.key.bytes, d.key.bytes + d.key.count);
        if (d.kind == DecodeKind::kMouse) mouse->push_back(d.mouse);
        if (d.kind == DecodeKind::kPasteStart) {
            stream->in_paste = true;
            stream->paste_bytes = 0;
        }
        if (d.kind == DecodeKind::kStringStart)
            stream->skip = d.eight_bit ? KeySkip::kEightBitString : KeySkip::kString;
        if (d.kind == DecodeKind::kOverlong) stream->skip = KeySkip::kSequence;
        at += d.length;
    }
    // The short wait brought nothing more: what was being dropped has ended.
    if (!more_may_follow && !stream->in_paste) stream->skip = KeySkip::kNone;
    return at;
}

int keystream_quiet(KeyStream* stream) {
    const int was_open = stream->in_paste ? 1 : 0;
    stream->in_paste = false;
    stream->skip = KeySkip::kNone;
    return was_open;
}
