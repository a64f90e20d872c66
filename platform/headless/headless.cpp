// The headless backend: every machine service in memory, scripted by tests
// and observable by them.
#include "platform/headless/headless.h"

#include <cstdlib>
#include <deque>
#include <set>

#include "platform/mouse_counters.h"
#include "platform/platform.h"
#include "platform/shared.h"

namespace {

struct Headless {
    std::deque<uint8_t> keys;
    size_t keys_read = 0;
    std::function<void(size_t)> on_read;
    std::vector<int> text_wanted_calls;
    int bells = 0;
    std::vector<int> pauses;
    std::function<void(int)> on_pause;
    HeadlessMouse mouse = HeadlessMouse::None;
    uint16_t reset_ax = 0xFFFF;
    std::deque<std::pair<int16_t, int16_t>> motion;
    std::vector<std::string> mouse_calls;
    std::function<void(const std::string&)> on_mouse_call;
    uint8_t printer_status = kLptSelected | kLptNotBusy;
    uint8_t printer_after_init = kLptSelected | kLptNotBusy;
    std::vector<std::string> printer_calls;
    bool printer_open = false;
    std::string printer_stream;
    int fail_alloc_from = 0;
    int allocations = 0;
    std::set<void*> live_blocks;
};

Headless state;

}  // namespace

void headless_reset() {
    // Blocks the last run left allocated (records that live until exit, areas
    // of a run ended by a fatal exit) go with it.
    for (void* block : state.live_blocks) std::free(block);
    state = Headless{};
    platform_shared_reset();
    dosfile_reset_all();
}

void headless_feed(const std::string& bytes) {
    for (char c : bytes) state.keys.push_back(static_cast<uint8_t>(c));
}

void headless_feed_byte(int byte) { state.keys.push_back(static_cast<uint8_t>(byte)); }

size_t headless_keys_left() { return state.keys.size(); }

const std::vector<int>& headless_text_wanted_calls() { return state.text_wanted_calls; }

void headless_on_read(std::function<void(size_t)> hook) { state.on_read = std::move(hook); }

std::vector<uint8_t> headless_screen() {
    const uint8_t* page = vmem_page0();
    return {page, page + kScreenBytes};
}

uint8_t headless_char_at(int column, int row) {
    return vmem_page0()[((row - 1) * kScreenColumns + column - 1) * 2];
}

uint8_t headless_attr_at(int column, int row) {
    return vmem_page0()[((row - 1) * kScreenColumns + column - 1) * 2 + 1];
}

std::string headless_row_bytes(int row) {
    std::string out;
    for (int c = 1; c <= kScreenColumns; ++c) out += static_cast<char>(headless_char_at(c, row));
    return out;
}

int headless_bells() { return state.bells; }

const std::vector<int>& headless_pauses() { return state.pauses; }

void headless_on_pause(std::function<void(int)> hook) { state.on_pause = std::move(hook); }

void headless_set_mouse(HeadlessMouse kind, uint16_t reset_ax) {
    state.mouse = kind;
    state.reset_ax = reset_ax;
}

void headless_queue_motion(int16_t horizontal, int16_t vertical) {
    state.motion.emplace_back(horizontal, vertical);
}

const std::vector<std::string>& headless_mouse_calls() { return state.mouse_calls; }

void headless_on_mouse_call(std::function<void(const std::string&)> hook) {
    state.on_mouse_call = std::move(hook);
}

void headless_set_printer(uint8_t status, uint8_t after_initialise) {
    state.printer_status = status;
    state.printer_after_init = after_initialise;
}

const std::vector<std::string>& headless_printer_calls() { return state.printer_calls; }

const std::string& headless_printer_stream() { return state.printer_stream; }

void headless_fail_alloc_from(int allocation) { state.fail_alloc_from = allocation; }

int headless_allocations() { return state.allocations; }

// ---- The platform services -------------------------------------------------

namespace {

void record_mouse_call(std::string call) {
    if (state.on_mouse_call) state.on_mouse_call(call);
    state.mouse_calls.push_back(std::move(call));
}

}  // namespace

int kbd_read_char() {
    if (state.on_read) state.on_read(state.keys_read);
    if (state.keys.empty()) throw HeadlessInputExhausted{};
    const int c = state.keys.front();
    state.keys.pop_front();
    ++state.keys_read;
    return c;
}

int kbd_char_waiting() { return state.keys.empty() ? 0 : 1; }

void kbd_want_text(int on) { state.text_wanted_calls.push_back(on); }

void kbd_wait_input() {
    if (state.keys.empty() && state.motion.empty()) throw HeadlessInputExhausted{};
}

void mdrv_vector(uint16_t* segment, uint16_t* offset) {
    record_mouse_call("vector");
    *segment = state.mouse == HeadlessMouse::None ? 0 : kMouseDriverSegment;
    *offset = state.mouse == HeadlessMouse::None ? 0 : kMouseDriverOffset;
}

uint8_t mdrv_vector_byte() { return state.mouse == HeadlessMouse::BareIret ? kBareInterruptReturn : 0x55; }

uint16_t mdrv_reset() {
    record_mouse_call("reset");
    return state.reset_ax;
}

void mdrv_read_motion(int16_t* horizontal, int16_t* vertical) {
    record_mouse_call("motion");
    *horizontal = 0;
    *vertical = 0;
    if (!state.motion.empty()) {
        *horizontal = state.motion.front().first;
        *vertical = state.motion.front().second;
        state.motion.pop_front();
    }
}

void mdrv_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold) {
    record_mouse_call("speed " + std::to_string(horizontal) + " " + std::to_string(vertical) + " " +
                      std::to_string(threshold));
}

uint8_t lpt_status() {
    state.printer_calls.emplace_back("status");
    return state.printer_status;
}

uint8_t lpt_initialise() {
    state.printer_calls.emplace_back("init");
    return state.printer_after_init;
}

int lpt_open() {
    state.printer_calls.emplace_back("open");
    state.printer_open = true;
    return 1;
}

// As on the terminal, where the stream is a print job: bytes written while
// no job is open go nowhere.
int lpt_write(const char* bytes, size_t count) {
    if (!state.printer_open) return 0;
    state.printer_stream.append(bytes, count);
    return 1;
}

int lpt_close() {
    state.printer_calls.emplace_back("close");
    if (!state.printer_open) return 0;
    state.printer_open = false;
    return 1;
}

void pause_ms(int milliseconds) {
    if (state.on_pause) state.on_pause(milliseconds);
    state.pauses.push_back(milliseconds);
}

void* heap_alloc(size_t size) {
    ++state.allocations;
    if (state.fail_alloc_from != 0 && state.allocations >= state.fail_alloc_from) return nullptr;
    void* block = std::malloc(size);
    if (block != nullptr) state.live_blocks.insert(block);
    return block;
}

void heap_free(void* block) {
    state.live_blocks.erase(block);
    std::free(block);
}

size_t headless_live_blocks() { return state.live_blocks.size(); }

void process_exit(int status) { throw HeadlessExit{status & 0xFF}; }

void backend_bell() { ++state.bells; }

void backend_scrolled(int, int, int) {}
