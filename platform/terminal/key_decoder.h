// The terminal's input bytes turned into the DOS character stream: a pure
// function over bytes, with no file descriptor and no clock.
//
// An ordinary key is its code page 437 byte (typed UTF-8 that code page 437
// has becomes that byte, anything else is dropped); an extended key is 0 and
// its PC scan code. Enter is 13, Backspace 8 whether the terminal sends 8 or
// 127. Escape sequences come first from a table (the key strings of the
// terminal's terminfo entry), then from the CSI and SS3 forms of xterm and
// its relatives, VT220-style terminals, the Linux console, tmux and screen.
// A sequence known to neither is dropped whole, never delivered as Esc and
// letters. Mouse reports (SGR "CSI < b;x;y M/m", and the older "CSI M bxy")
// come back as reports, never as keys. A bracketed paste ("CSI 200 ~" to
// "CSI 201 ~") is text, never keys: its characters are typed ones only
// while text is wanted (a line editor is open), with line ends, other
// control characters and escape sequences dropped; otherwise the whole
// paste is dropped.
//
// No input can make the decoder work without bound: each decision reads at
// most kKeySequenceMost bytes, a sequence longer than that (no terminal
// sends one) is dropped through its final byte, and control strings (OSC,
// DCS, APC, PM, SOS: a terminal's answers, as ESC and 7-bit bytes or as
// 8-bit C1 controls) are dropped whole as they come, however long, in every
// state, pastes included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One key of the DOS stream: one byte, or 0 and a scan code.
struct KeyOut {
    uint8_t bytes[2];
    uint8_t count;
};
KeyOut key_ordinary(uint8_t ch);
KeyOut key_extended(uint8_t scan);

struct KeyTable {
    struct Entry {
        std::string sequence;
        KeyOut out;
    };
    std::vector<Entry> entries;
    std::string second_bytes;  // the byte after Esc of each entry, so a lookup reads few entries
    // The terminal may hold a lone Esc and pass it on joined with the key
    // that follows (GNU screen, tmux): Esc and a whole sequence after it is
    // then the Esc key and that sequence, not Alt with it.
    bool escape_joins = false;
};
// Adds a sequence that starts with Esc and has at least one more byte; other
// strings (nullptr, single bytes) are ignored, since the ordinary-byte rules
// already cover single bytes.
void keytable_add(KeyTable* table, const char* sequence, KeyOut out);

// A mouse report: button code as the terminal sends it (bit 5 motion, bit 6
// wheel), 1-based column and row, and whether it is a release.
struct MouseReport {
    int button;
    int column;
    int row;
    bool release;
};

// The most bytes a sequence from the terminal may have; the longest real
// ones (a device attributes answer, a mouse report at a far position) have
// well under a hundred.
constexpr size_t kKeySequenceMost = 128;
// The most bytes a paste may have: past that it ends, what follows is keys.
constexpr size_t kPasteMostBytes = size_t{4} << 20;

// kStringStart: a control string opens (dropped through its end, however
// far); kOverlong: a sequence has more than kKeySequenceMost bytes (dropped
// through its final byte).
enum class DecodeKind { kKey, kMouse, kDropped, kIncomplete, kPasteStart, kStringStart, kOverlong };

struct Decoded {
    DecodeKind kind;
    size_t length;  // bytes consumed; 0 for kIncomplete
    KeyOut key;
    MouseReport mouse;
    bool eight_bit = false;  // a string opened by an 8-bit C1 byte: 9Ch alone may end it
};

// Decodes the first event of bytes[0, size), size > 0. While more_may_follow
// is true, bytes that could still grow into a longer sequence come back as
// kIncomplete. The caller sets it false once a short wait brought nothing
// more: a lone Esc is then the Esc key, and a cut-off sequence is dropped.
Decoded keydecode_next(const KeyTable& table, const uint8_t* bytes, size_t size, bool more_may_follow);

// Input that arrives in pieces: what is carried from one piece to the next
// besides the bytes not yet decoded.
enum class KeySkip : uint8_t {
    kNone,
    kSequence,       // an overlong sequence, through its final byte
    kString,         // a control string, through BEL or ST
    kEightBitString  // the same opened by a C1 byte, where 9Ch is ST too
};
struct KeyStream {
    bool in_paste = false;     // a paste's start was decoded, its end not yet
    bool text_wanted = false;  // pasted text becomes typed characters, else it is dropped
    size_t paste_bytes = 0;    // of the open paste so far
    KeySkip skip = KeySkip::kNone;
};
// Decodes what it can of bytes[0, size): keys appended to keys, mouse
// reports to mouse. Returns the bytes taken; the rest (a sequence that may
// still grow, or inside a paste a character or the paste's end cut off)
// waits for the bytes that follow it. Each byte costs bounded work, however
// the bytes are cut into pieces. Once more_may_follow is false, a string
// or overlong sequence being dropped ends with the bytes given; inside a
// paste nothing is decided as final: a paste ends with its end, after
// kPasteMostBytes, or when keystream_quiet says the terminal went quiet.
size_t keystream_decode(const KeyTable& table, KeyStream* stream, const uint8_t* bytes, size_t size,
                        bool more_may_follow, std::vector<uint8_t>* keys, std::vector<MouseReport>* mouse);
// A long wait brought nothing: an open paste (a start whose end was lost,
// or bytes that only looked like a start) ends, and what comes next is keys.
// Returns 1 when a paste was open.
int keystream_quiet(KeyStream* stream);
