// The message box under any text, place and colours, on the headless
// backend. Input: the column (0 centres) and row, signed, the colours, and
// whether the box waits for a key or a pause, then the text up to a NUL.
//
// Properties: while it waits, the text stands at its column and row (col 0:
// (80 - length) / 2; the box's frame, one column to the left, is centred
// by window_create's rule when it falls on column 0) in the box's colours; it rings the bell once; when it
// closes, every byte of the video memory is what it was before it opened,
// its save slot is free again and no block of the heap is left.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "flow/reset.h"
#include "fuzz/check.h"
#include "fuzz/video_snapshot.h"
#include "platform/headless/headless.h"
#include "screen/text.h"
#include "screen/window.h"

namespace {

struct Box {
    const char* text;
    int column, row;
    uint8_t attribute;
    bool seen = false;
};
Box box;

// What the screen shows while the box is up.
void check_shown() {
    box.seen = true;
    const size_t n = std::strlen(box.text);
    for (size_t i = 0; i < n; ++i) {
        const auto at = static_cast<uint16_t>(2 * (box.row * 80 + box.column + static_cast<int>(i) - 81));
        FUZZ_CHECK(vmem_read(at) == static_cast<uint8_t>(box.text[i]), "the box does not show its text");
        FUZZ_CHECK(vmem_read(static_cast<uint16_t>(at + 1)) == box.attribute,
                   "the box's text in other colours");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const auto col = static_cast<int16_t>(static_cast<int8_t>(data[0]));
    const auto row = static_cast<int16_t>(static_cast<int8_t>(data[1]));
    const auto fg = static_cast<int16_t>(data[2] & 0x0F);
    const auto bg = static_cast<int16_t>(data[3] & 0x0F);
    const auto wait = static_cast<int16_t>(data[4] % 2 == 0 ? 0 : 1500);
    const size_t n = strnlen(reinterpret_cast<const char*>(data + 5), size - 5);
    char* text = static_cast<char*>(std::malloc(n + 1));
    std::memcpy(text, data + 5, n);
    text[n] = '\0';

    headless_reset();
    zoqdox_reset();
    const int column = col == 0 ? (80 - static_cast<int>(n)) / 2 : col;
    int frame = column - 1;
    if (frame == 0 && row - 1 != 0) frame = static_cast<int16_t>(78 - static_cast<int>(n)) / 2 + 1;
    box = Box{text, frame + 1, row, static_cast<uint8_t>((fg | bg << 4) & 0xFF)};
    if (wait == 0) {
        headless_feed_byte(' ');
        headless_on_read([](size_t) { check_shown(); });
    } else {
        headless_on_pause([](int) { check_shown(); });
    }
    video_fill_pattern();
    const std::vector<uint8_t> before = video_snapshot();
    const size_t blocks = headless_live_blocks();

    message_box(text, col, row, fg, bg, wait);
    FUZZ_CHECK(box.seen, "the box did not wait");
    FUZZ_CHECK(headless_bells() == 1, "the box did not ring once");
    FUZZ_CHECK(video_snapshot() == before, "the screen under the box did not come back");
    for (int16_t slot = 1; slot <= kSaveSlots; ++slot)
        FUZZ_CHECK(window_slot_in_use(slot) == 0, "a save slot stays in use");
    FUZZ_CHECK(headless_live_blocks() == blocks, "the box leaves a block of the heap");
    std::free(text);
    return 0;
}
