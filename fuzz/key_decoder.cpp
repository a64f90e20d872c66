// The terminal input decoder under any bytes, with the key tables of several
// real terminfo entries, each outside and inside a multiplexer. Input: a
// byte choosing the table, two bytes choosing where the stream is cut, then
// the stream.
//
// Properties: every step consumes at least one byte and no more than it was
// given; once told nothing more is coming it never waits; outside a
// multiplexer an Esc key is one Esc byte followed by nothing or by another
// Esc (an unknown sequence never arrives as Esc and letters); the stream never keeps as much as a longest
// sequence waiting between pieces (however long the input, memory stays
// bounded), and once settled it keeps nothing outside a paste; and the keys
// and reports do not depend on how the bytes arrived: all at once, in two
// chunks cut anywhere, or a byte at a time (the first 512, then in the
// backend's reads), as long as each chunk comes before the short wait that
// settles a sequence. Long inputs (scripts/fuzz.sh runs one with seeds of
// 64 KiB and 1 MB) reach what short ones cannot: a deep run of Esc bytes, a
// sequence past its bound.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/terminfo_entries.h"
#include "platform/terminal/terminfo_keys.h"

namespace {

const char* const kTerminals[] = {"xterm-256color", "linux",        "screen",
                                  "tmux-256color",  "rxvt-unicode", "vt220"};

std::vector<KeyTable> tables;

// One decoding step after another over bytes already all there, with the
// per-step properties checked.
void check_steps(const KeyTable& table, const uint8_t* bytes, size_t size) {
    bool more = true;
    for (size_t at = 0; at < size;) {
        const size_t left = size - at;
        const Decoded d = keydecode_next(table, bytes + at, left, more);
        if (d.kind == DecodeKind::kIncomplete) {
            FUZZ_CHECK(more, "waits for more after the wait settled it");
            more = false;
            continue;
        }
        FUZZ_CHECK(d.length >= 1 && d.length <= left, "consumes no byte or more than it was given");
        FUZZ_CHECK(d.length <= kKeySequenceMost + 1, "a step past the longest sequence");
        if (d.kind == DecodeKind::kKey) {
            FUZZ_CHECK(d.key.count == 1 || d.key.count == 2, "a key of neither one nor two bytes");
            FUZZ_CHECK(d.key.count == 1 || d.key.bytes[0] == 0,
                       "a two-byte key that is not 0 and a scan code");
            if (d.key.count == 1 && d.key.bytes[0] == 0x1B) {
                FUZZ_CHECK(d.length == 1, "an Esc key made of more than the Esc byte");
                // Inside a multiplexer a letter after Esc is a key of its own.
                FUZZ_CHECK(left == 1 || bytes[at + 1] == 0x1B || table.escape_joins,
                           "Esc delivered as a key with letters after it");
            }
        }
        if (d.kind == DecodeKind::kMouse) FUZZ_CHECK(bytes[at] == 0x1B, "a mouse report without Esc");
        at += d.length;
    }
}

// The backend's way with its input: what has arrived is decoded while more
// may follow, an incomplete tail is kept for the next chunk.
class Stream {
public:
    explicit Stream(const KeyTable& table) : table_(table) { stream_.text_wanted = true; }
    void arrive(const uint8_t* data, size_t size) {
        tail_.insert(tail_.end(), data, data + size);
        decode(true);
        FUZZ_CHECK(tail_.size() <= kKeySequenceMost, "a longest sequence's worth kept waiting");
    }
    // The short wait found nothing more.
    void settle() {
        decode(false);
        FUZZ_CHECK(stream_.in_paste || tail_.empty(), "bytes kept after the wait settled them");
    }
    bool operator==(const Stream& o) const {
        if (keys_ != o.keys_ || mouse_.size() != o.mouse_.size()) return false;
        for (size_t i = 0; i < mouse_.size(); ++i) {
            const MouseReport& a = mouse_[i];
            const MouseReport& b = o.mouse_[i];
            if (a.button != b.button || a.column != b.column || a.row != b.row || a.release != b.release)
                return false;
        }
        return true;
    }

private:
    void decode(bool more_may_follow) {
        const size_t taken =
            keystream_decode(table_, &stream_, tail_.data(), tail_.size(), more_may_follow, &keys_, &mouse_);
        FUZZ_CHECK(taken <= tail_.size(), "takes more than it was given");
        tail_.erase(tail_.begin(), tail_.begin() + static_cast<std::ptrdiff_t>(taken));
    }

    const KeyTable& table_;
    KeyStream stream_;
    std::vector<uint8_t> tail_;
    std::vector<uint8_t> keys_;
    std::vector<MouseReport> mouse_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    terminfo_entries_load(kTerminals, sizeof kTerminals / sizeof kTerminals[0]);
    for (size_t i = 0; i < terminfo_entries_count(); ++i) {
        terminfo_entries_use(i);
        KeyTable table;
        terminfo_key_table(&table);
        tables.push_back(table);
        table.escape_joins = true;  // the same terminal inside a multiplexer
        tables.push_back(std::move(table));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const KeyTable& table = tables[data[0] % tables.size()];
    const size_t cut_choice = static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8;
    const uint8_t* bytes = data + 3;
    const size_t length = size - 3;
    const size_t cut = cut_choice % (length + 1);

    check_steps(table, bytes, length);

    Stream whole(table);
    whole.arrive(bytes, length);
    whole.settle();

    Stream halves(table);
    halves.arrive(bytes, cut);
    halves.arrive(bytes + cut, length - cut);
    halves.settle();
    FUZZ_CHECK(halves == whole, "two chunks decode otherwise than one");

    // One byte at a time over the first kTrickle bytes, the rest in the
    // backend's reads: a byte at a time over a whole long input would be
    // slow to fuzz.
    constexpr size_t kTrickle = 512;
    constexpr size_t kRead = 4096;
    Stream trickle(table);
    const size_t trickled = length < kTrickle ? length : kTrickle;
    for (size_t i = 0; i < trickled; ++i) trickle.arrive(bytes + i, 1);
    for (size_t at = trickled; at < length; at += kRead)
        trickle.arrive(bytes + at, std::min(kRead, length - at));
    trickle.settle();
    FUZZ_CHECK(trickle == whole, "a byte at a time decodes otherwise than all at once");
    return 0;
}
