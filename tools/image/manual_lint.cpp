// The image's limits are the image builder's: at most 32 767 lines, and the
// header, the lines with their NULs and the line table within 300 000 bytes.
// The lint measures the text as it stands (a character one byte), so the
// first line that would not fit is the one the builder stops at.
#include "tools/image/manual_lint.h"

namespace {

constexpr long kImageSize = 300000;
constexpr long kMaxLines = 32767;

void report_add(ManualReport& report, size_t limit, ManualFault fault) {
    ++report.total;
    if (report.faults.size() < limit) report.faults.push_back(std::move(fault));
}

// Calls each(raw, line, had_line_feed) for every line, as the builder splits them.
template <typename Each>
void manual_lines(const std::string& text, Each each) {
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const bool had_line_feed = end != std::string::npos;
        const size_t stop = had_line_feed ? end : text.size();
        each(text.substr(start, stop - start), ++line, had_line_feed);
        start = stop + 1;
    }
}

long manual_line_count(const std::string& text) {
    long lines = 0;
    manual_lines(text, [&](const std::string&, int, bool) { ++lines; });
    return lines;
}

}  // namespace

void manual_lint(const std::string& text, size_t limit, ManualReport& report) {
    report = ManualReport{};
    const long lines = manual_line_count(text);
    long size = 6;                  // the header
    long overflow_line = 0;         // the first line that does not fit
    size_t overflow_fault = limit;  // its place among the faults kept, if it is
    manual_lines(text, [&](const std::string& raw, int line, bool had_line_feed) {
        MendedLine mended;
        mend_line(raw, line, had_line_feed, mended);
        if (line == kMaxLines + 1)
            report_add(report, limit,
                       {line, 1,
                        "the manual has " + std::to_string(lines) + " lines, " +
                            std::to_string(lines - kMaxLines) + " more than the 32767 an image holds",
                        false});
        size += mended.characters + 1;
        if (overflow_line == 0 && size + 4 * static_cast<long>(line) > kImageSize) {
            overflow_line = line;
            if (report.faults.size() < limit) overflow_fault = report.faults.size();
            report_add(report, limit, {line, 1, "", false});
        }
        for (ManualFault& fault : mended.faults) report_add(report, limit, std::move(fault));
    });
    if (overflow_fault < report.faults.size()) {
        const long total = size + 4 * lines;
        report.faults[overflow_fault].message =
            "the image would take " + std::to_string(total) + " bytes, " +
            std::to_string(total - kImageSize) +
            " more than the 300000 it holds: the manual does not fit from this line on";
    }
}

void manual_fix(const std::string& text, size_t limit, ManualFix& fix) {
    fix = ManualFix{};
    manual_lines(text, [&](const std::string& raw, int line, bool had_line_feed) {
        MendedLine mended;
        mend_line(raw, line, had_line_feed, mended);
        for (ManualFault& fault : mended.faults)
            if (!fault.fixable) report_add(fix.errors, limit, std::move(fault));
        for (ManualFault& cut : mended.cuts)
            if (fix.warnings.size() < limit) fix.warnings.push_back(std::move(cut));
        for (int kind = 0; kind < kMendKinds; ++kind) fix.counts[kind] += mended.counts[kind];
        for (const std::string& piece : mended.lines) fix.text += piece + "\n";
    });
    if (fix.errors.total > 0) return;
    // Wrapping and empty lines for form feeds add lines: the limits again, on the mended text.
    ManualReport after;
    manual_lint(fix.text, limit, after);
    for (ManualFault& fault : after.faults) {
        fault.message = "once mended, " + fault.message.substr(0, fault.message.find(':'));
        fault.line = 0;
        report_add(fix.errors, limit, std::move(fault));
    }
}

std::string manual_fix_summary(const ManualFix& fix) {
    std::string text;
    for (int kind = 0; kind < kMendKinds; ++kind) {
        if (fix.counts[kind] == 0) continue;
        if (!text.empty()) text += ", ";
        text += mend_count_text(static_cast<MendKind>(kind), fix.counts[kind]);
    }
    return text.empty() ? "nothing to change" : text;
}
