// The terminal input decoder under any bytes, with the key tables of several
// real terminfo entries, each outside and inside a multiplexer. Input: a
// byte choosing the table, two bytes choosing where the stream is cut, then
// the stream.
//
// Properties: every step consumes at least one byte and no more than it was
// given; once told nothing more is coming it never waits; an Esc key is one
// Esc byte followed by nothing or by another Esc (an unknown sequence never
// arrives as Esc and letters); and the events do not depend on how the
// bytes arrived: all at once, in two chunks cut anywhere, or a byte at a
// time (the first 512), as long as each chunk comes before the short wait
// that settles a sequence.
#include "platform/terminal/key_decoder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/terminfo_entries.h"
#include "platform/terminal/terminfo_keys.h"

namespace {

const char* const kTerminals[] = {"xterm-256color", "linux",        "screen",
                                  "tmux-256color",  "rxvt-unicode", "vt220"};

std::vector<KeyTable> tables;

struct Event {
    DecodeKind kind;
    KeyOut key;
    MouseReport mouse;
    bool operator==(const Event& o) const {
        if (kind != o.kind) return false;
        if (kind == DecodeKind::kKey)
            return key.count == o.key.count && std::memcmp(key.bytes, o.key.bytes, key.count) == 0;
        if (kind == DecodeKind::kMouse)
            return mouse.button == o.mouse.button && mouse.column == o.mouse.column &&
                   mouse.row == o.mouse.row && mouse.release == o.mouse.release;
        return true;
    }
};

// The backend's way with its input: what has arrived is decoded while more
// may follow, an incomplete tail is kept for the next chunk.
class Stream {
public:
    explicit Stream(const KeyTable& table) : table_(table) {}
    void arrive(const uint8_t* data, size_t size) {
        tail_.insert(tail_.end(), data, data + size);
        decode(true);
    }
    // The short wait found nothing more.
    void settle() { decode(false); }
    const std::vector<Event>& events() const { return events_; }

private:
    void decode(bool more_may_follow) {
        size_t at = 0;
        while (at < tail_.size()) {
            const size_t left = tail_.size() - at;
            const Decoded d = keydecode_next(table_, tail_.data() + at, left, more_may_follow);
            if (d.kind == DecodeKind::kIncomplete) {
                FUZZ_CHECK(more_may_follow, "waits for more after the wait settled it");
                break;
            }
            FUZZ_CHECK(d.length >= 1 && d.length <= left, "consumes no byte or more than it was given");
            if (d.kind == DecodeKind::kKey) {
                FUZZ_CHECK(d.key.count == 1 || d.key.count == 2, "a key of neither one nor two bytes");
                FUZZ_CHECK(d.key.count == 1 || d.key.bytes[0] == 0,
                           "a two-byte key that is not 0 and a scan code");
                if (d.key.count == 1 && d.key.bytes[0] == 0x1B) {
                    FUZZ_CHECK(d.length == 1, "an Esc key made of more than the Esc byte");
                    FUZZ_CHECK(left == 1 || tail_[at + 1] == 0x1B,
                               "Esc delivered as a key with letters after it");
                }
            }
            if (d.kind == DecodeKind::kMouse) FUZZ_CHECK(tail_[at] == 0x1B, "a mouse report without Esc");
            if (d.kind != DecodeKind::kDropped) events_.push_back({d.kind, d.key, d.mouse});
            at += d.length;
        }
        tail_.erase(tail_.begin(), tail_.begin() + static_cast<std::ptrdiff_t>(at));
    }

    const KeyTable& table_;
    std::vector<uint8_t> tail_;
    std::vector<Event> events_;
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

    Stream whole(table);
    whole.arrive(bytes, length);
    whole.settle();

    Stream halves(table);
    halves.arrive(bytes, cut);
    halves.arrive(bytes + cut, length - cut);
    halves.settle();
    FUZZ_CHECK(halves.events() == whole.events(), "two chunks decode otherwise than one");

    // One byte at a time over the first kTrickle bytes, the rest at once: a
    // long sequence arriving byte by byte is decoded again from its start at
    // every byte, and a whole input that way would be slow to fuzz.
    constexpr size_t kTrickle = 512;
    Stream trickle(table);
    const size_t trickled = length < kTrickle ? length : kTrickle;
    for (size_t i = 0; i < trickled; ++i) trickle.arrive(bytes + i, 1);
    trickle.arrive(bytes + trickled, length - trickled);
    trickle.settle();
    FUZZ_CHECK(trickle.events() == whole.events(), "a byte at a time decodes otherwise than all at once");
    return 0;
}
