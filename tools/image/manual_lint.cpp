// The limits are the image format's: its line count and the header, the
// lines with their NULs and the line table within the image's size. The
// lint measures the text as it stands (a character one byte), so the first
// line that would not fit is the one the builder stops at; the fixer
// measures what it writes, and names the line of the manual as written.
#include "tools/image/manual_lint.h"

#include <map>
#include <utility>

#include "document/image_format.h"
#include "tools/image/char_names.h"

namespace {

// The image filled line by line; remembers where each limit is first passed.
struct ImageBudget {
    explicit ImageBudget(size_t bytes) : image_bytes(bytes) {}
    size_t image_bytes;
    size_t used = kImageFirstLine;
    long lines = 0;
    int size_line = 0, size_written = 0;    // the first line that does not fit (as written, as written out)
    int count_line = 0, count_written = 0;  // the first line past the line count

    void add(int line, size_t characters) {
        ++lines;
        used += characters + 1 + kImageEntrySize;
        if (size_line == 0 && used > image_bytes) size_line = line, size_written = static_cast<int>(lines);
        if (count_line == 0 && lines > kImageMaxLines)
            count_line = line, count_written = static_cast<int>(lines);
    }

    // The faults for the limits passed; prefix "once mended, " for the fixer.
    void report(ManualReport& report, const char* prefix, bool mended) const {
        const std::string where = mended ? " (line " + std::to_string(size_written) + " once mended)" : "";
        if (count_line > 0) {
            const std::string count_where =
                mended ? " (line " + std::to_string(count_written) + " once mended)" : "";
            report.limits.push_back({count_line, 1,
                                     std::string(prefix) + "the manual has " + std::to_string(lines) +
                                         " lines, " + std::to_string(lines - kImageMaxLines) +
                                         " more than the " + std::to_string(kImageMaxLines) +
                                         " an image holds" +
                                         (mended ? ": from this line on" + count_where : ""),
                                     false});
        }
        if (size_line > 0) {
            report.limits.push_back(
                {size_line, 1,
                 std::string(prefix) + "the image would take " + std::to_string(used) + " bytes, " +
                     std::to_string(used - image_bytes) + " more than the " + std::to_string(image_bytes) +
                     " it holds: the manual does not fit from this line on" + where +
                     (used <= kImageMaxBytes
                          ? "; --image-bytes " + std::to_string(used) +
                                " (the build's -DZOQDOX_IMAGE_BYTES=" + std::to_string(used) + ") holds it"
                          : ""),
                 false});
        }
        report.total += static_cast<long>(report.limits.size());
    }
};

// Keeps the faults as the report wants them.
struct ReportSink final : MendSink {
    ReportSink(ManualReport& r, const ManualOptions& o) : report(r), options(o) {}
    ManualReport& report;
    const ManualOptions& options;
    std::map<std::pair<int, char32_t>, size_t> group_of;
    FaultGroup* current = nullptr;

    bool count(bool fixable, MendKind kind, char32_t character) override {
        ++report.total;
        if (!fixable) return static_cast<size_t>(report.blocking_total++) < options.limit;
        const auto key = std::make_pair(static_cast<int>(kind), kind == kMendReplaced ? character : 0);
        auto found = group_of.find(key);
        if (found == group_of.end()) {
            found = group_of.emplace(key, report.groups.size()).first;
            report.groups.push_back({kind, key.second, 0, {}});
        }
        current = &report.groups[found->second];
        return static_cast<size_t>(current->count++) < options.per_kind;
    }
    void add(ManualFault fault) override {
        if (!fault.fixable)
            report.blocking.push_back(std::move(fault));
        else
            current->first.push_back(std::move(fault));
    }
};

// Only what --fix cannot mend is kept, the rest counted.
struct FixSink final : MendSink {
    FixSink(ManualReport& r, const ManualOptions& o) : report(r), options(o) {}
    ManualReport& report;
    const ManualOptions& options;
    bool count(bool fixable, MendKind, char32_t) override {
        if (fixable) return false;
        ++report.total;
        return static_cast<size_t>(report.blocking_total++) < options.limit;
    }
    void add(ManualFault fault) override { report.blocking.push_back(std::move(fault)); }
};

// Calls each(raw, line, had_line_feed) for every line, as the builder splits
// them: at LF (a CR before it is the line's, for mend_line to drop) and at a
// CR alone, the line end of old Macintosh text.
template <typename Each>
void manual_lines(const std::string& text, Each each) {
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        while (end != std::string::npos && text[end] == '\r' && end + 1 < text.size() &&
               text[end + 1] == '\n')
            ++end;
        const bool had_line_feed = end != std::string::npos;
        const size_t stop = had_line_feed ? end : text.size();
        each(text.substr(start, stop - start), ++line, had_line_feed);
        start = stop + 1;
    }
}

}  // namespace

size_t manual_image_bytes(const ManualOptions& options) {
    return options.image_bytes != 0 ? options.image_bytes : static_cast<size_t>(kDocumentImageSize);
}

size_t manual_max_input_bytes(size_t image_bytes) { return 4 * image_bytes; }

void manual_lint(const std::string& text, const ManualOptions& options, ManualReport& report) {
    report = ManualReport{};
    ReportSink sink(report, options);
    ImageBudget as_written(manual_image_bytes(options));
    manual_lines(text, [&](const std::string& raw, int line, bool had_line_feed) {
        MendedLine mended;
        mend_line(raw, line, had_line_feed, options.mend, sink, mended);
        as_written.add(line, static_cast<size_t>(mended.characters));
    });
    as_written.report(report, "", false);
}

void manual_fix(const std::string& text, const ManualOptions& options, ManualFix& fix) {
    fix = ManualFix{};
    FixSink sink(fix.errors, options);
    ImageBudget mended_budget(manual_image_bytes(options));
    manual_lines(text, [&](const std::string& raw, int line, bool had_line_feed) {
        MendedLine mended;
        mend_line(raw, line, had_line_feed, options.mend, sink, mended);
        for (ManualFault& cut : mended.cuts)
            if (fix.warnings.size() < options.limit) fix.warnings.push_back(std::move(cut));
        for (int kind = 0; kind < kMendKinds; ++kind) fix.counts[kind] += mended.counts[kind];
        for (size_t i = 0; i < mended.lines.size(); ++i) {
            fix.text += mended.lines[i];
            fix.text += '\n';
            mended_budget.add(line, static_cast<size_t>(mended.widths[i]));
        }
    });
    // Wrapping and empty lines for form feeds add lines: the limits are those of the mended text.
    mended_budget.report(fix.errors, "once mended, ", true);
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

std::string manual_group_name(const FaultGroup& group) {
    switch (group.kind) {
        case kMendByteOrderMark: return "byte-order marks";
        case kMendFormFeed: return "form feeds";
        case kMendTab: return "tabs";
        case kMendComposed: return "decomposed accents";
        case kMendReplaced: return char_describe(group.character);
        case kMendTrimmed: return "lines over 80 characters by their trailing blanks";
        case kMendWrapped: return "lines over 80 characters";
        case kMendUnknown: return "characters without a spelling";
        default: return "faults";
    }
}
