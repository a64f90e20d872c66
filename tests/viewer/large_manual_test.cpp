// Manuals larger than the default image: built into an image of the size an
// author sets, every line is read back, and the viewer reaches the last one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/image_format.h"
#include "tests/support/keys.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"
#include "tests/viewer/visit.h"
#include "tools/image/image_builder.h"

namespace {

constexpr uint8_t kContent = 0x1E;  // yellow on blue
constexpr uint8_t kStatus = 0x70;   // black on light grey

// A manual page's shape at the size of bash's as text (6 700 lines, about
// 430 KB): headings, indented paragraphs wrapped at 78 columns, blank lines
// between them; the words from a fixed sequence, so every run is the same.
std::vector<std::string> manual_page_lines(int count) {
    static const char* const words[] = {"the",       "shell", "command", "variable", "expansion", "is",
                                        "performed", "on",    "each",    "word",     "and",       "parameter",
                                        "history",   "when",  "option",  "set",      "builtin",   "returns"};
    std::vector<std::string> lines;
    uint32_t seed = 17;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    while (static_cast<int>(lines.size()) < count) {
        lines.push_back("SECTION " + std::to_string(lines.size()));
        const int paragraph = 3 + static_cast<int>(next() % 12);
        std::string line = "       ";
        for (int n = 0; n < paragraph * 10 && static_cast<int>(lines.size()) < count;) {
            const std::string word = words[next() % (sizeof words / sizeof *words)];
            if (line.size() + word.size() + 1 > 78) {
                lines.push_back(line);
                line = "       ";
                ++n;
                continue;
            }
            line += (line.size() > 7 ? " " : "") + word;
        }
        lines.push_back("");
    }
    lines.resize(static_cast<size_t>(count));
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

TEST(LargeManual, FitsTheImageSizeItIsGivenAndReadsToItsLastLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        size_t image_bytes;
    } cases[] = {
        {"the size of bash's manual", manual_page_lines(6700), 600000},
        // The format's own limit: 32 767 lines of 80 characters.
        {"32767 full lines", std::vector<std::string>(32767, std::string(80, 'x')),
         kImageFirstLine + 32767 * (81 + kImageEntrySize)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = joined(c.lines);
        std::vector<uint8_t> image;
        ImageDiagnostic fault;
        EXPECT_FALSE(image_build(text, image, fault)) << "it would fit the default size";
        ASSERT_TRUE(image_build(text, image, fault, c.image_bytes)) << fault.line << ": " << fault.message;
        ASSERT_EQ(image.size(), c.image_bytes);

        fresh_system();
        load_document(text, c.image_bytes);
        ASSERT_EQ(line_count(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < line_count(); ++i)
            ASSERT_EQ(line_text(static_cast<int16_t>(i)), c.lines[static_cast<size_t>(i)]) << "line " << i;

        const auto last = static_cast<int16_t>(c.lines.size() - 1);
        VisitHooks hooks;
        hooks.setup = [&] { load_document(text, c.image_bytes); };
        const Visit v = visit_viewer("", key(kKeyEnd), hooks);
        EXPECT_EQ(v.last_top_line(), last - 21);
        EXPECT_TRUE(screen_holds(v.last(), 25, 1, padded(c.lines.back()), kContent));
        EXPECT_TRUE(screen_holds(v.last(), 2, 77, "100", kStatus));
    }
}
