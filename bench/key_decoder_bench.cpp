// The terminal's key decoder under hostile input of 1, 2 and 4 MB, read as
// the backend reads it (4096-byte pieces, each decoded with what the last
// left): a CSI sequence of digits that never ends, a run of Esc bytes, a
// control string, a paste without its end. Linear decoding shows as the
// same time per byte at every size (bytes_per_second alike across sizes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/terminfo_keys.h"

namespace {

constexpr size_t kPiece = 4096;

std::string hostile(int kind, size_t size) {
    switch (kind) {
        case 0: return "\x1b[" + std::string(size, '1') + "Aq";
        case 1: return std::string(size, '\x1b') + "q";
        case 2: return "\x1b]52;c;" + std::string(size, 'A') + "\x07q";
        default: return "\x1b[200~" + std::string(size, '\x1b');
    }
}

void decode_hostile(benchmark::State& state, int kind) {
    KeyTable table;
    if (terminfo_use_entry("xterm-256color") == 1) terminfo_key_table(&table);
    const std::string bytes = hostile(kind, static_cast<size_t>(state.range(0)) << 20);
    std::vector<uint8_t> tail;
    std::vector<uint8_t> keys;
    std::vector<MouseReport> mouse;
    size_t longest_tail = 0;
    for (auto _ : state) {
        KeyStream stream;
        stream.text_wanted = true;
        tail.clear();
        keys.clear();
        for (size_t at = 0; at < bytes.size(); at += kPiece) {
            const size_t end = std::min(bytes.size(), at + kPiece);
            tail.insert(tail.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(end));
            const size_t taken =
                keystream_decode(table, &stream, tail.data(), tail.size(), true, &keys, &mouse);
            tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(taken));
            longest_tail = std::max(longest_tail, tail.size());
        }
        keystream_decode(table, &stream, tail.data(), tail.size(), false, &keys, &mouse);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["longest_tail"] = static_cast<double>(longest_tail);
}

void BM_KeyDecoderUnendedCsi(benchmark::State& state) { decode_hostile(state, 0); }
void BM_KeyDecoderEscRun(benchmark::State& state) { decode_hostile(state, 1); }
void BM_KeyDecoderLongString(benchmark::State& state) { decode_hostile(state, 2); }
void BM_KeyDecoderUnendedPaste(benchmark::State& state) { decode_hostile(state, 3); }

}  // namespace

BENCHMARK(BM_KeyDecoderUnendedCsi)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDecoderEscRun)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDecoderLongString)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDecoderUnendedPaste)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
