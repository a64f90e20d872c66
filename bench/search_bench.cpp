// The search mode through the largest documents the image can hold, from the
// first page to the end report, with no match at all and with a match on
// every page (each shown, then Space). Reports the time per page searched and
// the heap allocations made by the search itself: all of search_mode's, less
// those its dialog and its end report make on their own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/image_source.h"
#include "flow/entry.h"
#include "flow/reset.h"
#include "platform/headless/headless.h"
#include "screen/text.h"
#include "search/dialog.h"
#include "search/mode.h"
#include "tools/image/image_builder.h"
#include "viewer/viewer.h"

namespace {

constexpr int kRows = 22;
const std::string kDialogKeys = "zz\r\r";

// Lines of 80 characters filling the 300 000 bytes: 6 header bytes, then 81
// bytes and a 4-byte table entry a line.
constexpr int kLongLines = (kDocumentImageSize - 6) / 85;
constexpr int kShortLines = 32767;

// Line i of a document; with matches, the last line of every page holds the
// pattern, so each page is scanned to its end before it is found.
std::string document_text(int lines, int width, bool matches) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        // Letters a..x only, so no line holds the pattern by chance.
        std::string line(static_cast<size_t>(width), static_cast<char>('a' + i % 24));
        if (matches && i % kRows == kRows - 1) line.replace(line.size() - 2, 2, "zz");
        text += line + "\n";
    }
    return text;
}

// The pages a search from line 0 goes through: whole pages, then the last full one.
int pages_searched(int lines) {
    const int last = lines - 1;
    int pages = 1;
    for (int page = 0; page + kRows - 1 < last; ++pages)
        page = page + 2 * kRows - 1 < last ? page + kRows : last - kRows + 1;
    return pages;
}

// A fresh system on image, with the viewer's windows that a whole run leaves.
bool start_system(const std::vector<uint8_t>& image) {
    headless_reset();
    zoqdox_reset();
    document_use_image(image.data());
    headless_feed(
        "\x1b"
        "x");
    try {
        zoqdox_main();
    } catch (const HeadlessInputExhausted&) {
        return false;
    }
    return line_count() > 0 && content_window() != nullptr;
}

// The allocations of the dialog and of the end report when each runs alone.
int allocations_outside_the_search() {
    const int before = headless_allocations();
    headless_feed(kDialogKeys);
    search_dialog();
    message_box("  End of Search!  ", 0, 12, 0, 7, 1500);
    return headless_allocations() - before;
}

void search_document(benchmark::State& state, int lines, int width, bool matches) {
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    if (!image_build(document_text(lines, width, matches), image, fault) || !start_system(image)) {
        state.SkipWithError("the document image could not be built or loaded");
        return;
    }
    const int pages = pages_searched(lines);
    const int outside = allocations_outside_the_search();
    const std::string keys = kDialogKeys + (matches ? std::string(static_cast<size_t>(pages), ' ') : "");
    int search_allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        headless_feed(keys);
        const int before = headless_allocations();
        state.ResumeTiming();
        benchmark::DoNotOptimize(search_mode(content_window(), status_window(), 0));
        state.PauseTiming();
        search_allocations += headless_allocations() - before - outside;
        if (headless_keys_left() != 0) {
            state.SkipWithError("the search ended before its last page");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["page_time"] =
        benchmark::Counter(static_cast<double>(pages),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["search_allocs"] = search_allocations;
    if (search_allocations != 0) state.SkipWithError("the search allocated heap memory");
}

void BM_SearchLongLinesNoMatch(benchmark::State& state) { search_document(state, kLongLines, 80, false); }
void BM_SearchLongLinesMatchEveryPage(benchmark::State& state) {
    search_document(state, kLongLines, 80, true);
}
void BM_SearchShortLinesNoMatch(benchmark::State& state) { search_document(state, kShortLines, 4, false); }
void BM_SearchShortLinesMatchEveryPage(benchmark::State& state) {
    search_document(state, kShortLines, 4, true);
}

BENCHMARK(BM_SearchLongLinesNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLongLinesMatchEveryPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchShortLinesNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchShortLinesMatchEveryPage)->Unit(benchmark::kMillisecond);

}  // namespace
