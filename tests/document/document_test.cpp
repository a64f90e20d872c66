// The document header and line access, on images built for each test.
#include "document/document.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/image_source.h"
#include "platform/builtin_data.h"
#include "tests/support/system.h"
#include "tools/image/image_builder.h"

namespace {

uint32_t table_offset(const std::vector<uint8_t>& image) {
    return static_cast<uint32_t>(image[0] | image[1] << 8 | image[2] << 16 | image[3] << 24);
}

// A header and a table written by hand, for what a built image never shows.
std::vector<uint8_t> hand_made_image(uint16_t count, const std::vector<uint32_t>& entries,
                                     const std::string& texts) {
    std::vector<uint8_t> image(kDocumentImageSize, 0);
    std::memcpy(image.data() + 6, texts.data(), texts.size());
    const auto table = static_cast<uint32_t>(6 + texts.size());
    for (int i = 0; i < 4; ++i) image[static_cast<size_t>(i)] = static_cast<uint8_t>(table >> (8 * i));
    image[4] = static_cast<uint8_t>(count & 0xFF);
    image[5] = static_cast<uint8_t>(count >> 8);
    for (size_t e = 0; e < entries.size(); ++e)
        for (int i = 0; i < 4; ++i)
            image[table + 4 * e + static_cast<size_t>(i)] = static_cast<uint8_t>(entries[e] >> (8 * i));
    return image;
}

}  // namespace

TEST(InitDocument, DerivesTheCountsAndReachesTheLastLineRightBeforeTheTable) {
    struct Case {
        int lines;
        int16_t page_rows;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {21, 21}, {22, 22}, {23, 22}, {727, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines");
        fresh_system();
        std::vector<uint8_t> image;
        ImageDiagnostic fault;
        ASSERT_TRUE(image_build(numbered_manual(c.lines), image, fault)) << fault.message;
        document_use_image(image.data());
        init_document();
        EXPECT_EQ(line_count(), c.lines);
        EXPECT_EQ(last_line(), c.lines - 1);
        EXPECT_EQ(page_rows(), c.page_rows);
        if (c.lines == 0) continue;
        const char* last = line_text(last_line());
        EXPECT_STREQ(last, ("Line " + std::to_string(c.lines - 1)).c_str());
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(last) + std::strlen(last) + 1,
                  image.data() + table_offset(image));
        EXPECT_STREQ(line_text(0), "Line 0");
    }
}

TEST(LineText, GivesLinesOfEightyCharactersAndEmptyLinesWhole) {
    fresh_system();
    std::string manual;
    std::vector<std::string> lines;
    for (int i = 0; i < 23; ++i) {
        lines.push_back(i % 5 == 2 ? std::string() : std::string(80, static_cast<char>('A' + i)));
        manual += lines.back() + "\n";
    }
    load_document(manual);
    ASSERT_EQ(line_count(), 23);
    for (int16_t i = 0; i < 23; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(line_text(i)), lines[static_cast<size_t>(i)]);
    }
}

TEST(LineText, FollowsTheTableNotTheOrderOfTheTexts) {
    fresh_system();
    // Entries are distances from the image's first byte: "one" at 6, "two"
    // at 10, "three" at 14, listed here in another order.
    const std::vector<uint8_t> image = hand_made_image(3, {14, 6, 10}, std::string("one\0two\0three\0", 14));
    document_use_image(image.data());
    init_document();
    EXPECT_STREQ(line_text(0), "three");
    EXPECT_STREQ(line_text(1), "one");
    EXPECT_STREQ(line_text(2), "two");
}

TEST(InitDocument, ReadsTheLineCountAsSigned) {
    struct Case {
        uint16_t stored;
        int16_t count, last, rows;
    } cases[] = {{0x7FFF, 32767, 32766, 22}, {0x8000, -32768, 32767, -32768}, {0xFFFF, -1, -2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        fresh_system();
        const std::vector<uint8_t> image = hand_made_image(c.stored, {}, "");
        document_use_image(image.data());
        init_document();
        EXPECT_EQ(line_count(), c.count);
        EXPECT_EQ(last_line(), c.last);
        EXPECT_EQ(page_rows(), c.rows);
    }
}

namespace {

// The shortest stored form of an image: up to the first zero after its last
// nonzero byte.
size_t shortest_stored(const std::vector<uint8_t>& image) {
    size_t kept = image.size();
    while (kept > 0 && image[kept - 1] == 0) --kept;
    return kept < image.size() ? kept + 1 : kept;
}

// The count and every line as init_document and line_text give them.
std::vector<std::string> read_lines() {
    init_document();
    std::vector<std::string> lines{std::to_string(line_count()) + " lines"};
    for (int i = 0; i < line_count(); ++i) lines.emplace_back(line_text(static_cast<int16_t>(i)));
    return lines;
}

}  // namespace

TEST(BuiltInImage, IsTheBuiltImageUpToItsZeroFillAndReadsAsIt) {
    std::ifstream in(ZOQDOX_BINARY_DIR "/generated/manual.img", std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<uint8_t> full{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(full.size(), static_cast<size_t>(ZOQDOX_IMAGE_BYTES)) << "the build's setting";
    const size_t stored = builtin_document_image_length;
    EXPECT_EQ(stored, shortest_stored(full));
    ASSERT_LT(stored, full.size());
    EXPECT_EQ(std::memcmp(builtin_document_image, full.data(), stored), 0);

    fresh_system();
    document_use_image(nullptr);
    const std::vector<std::string> built_in = read_lines();
    document_use_image(full.data(), full.size());
    EXPECT_EQ(built_in, read_lines());
    EXPECT_GT(built_in.size(), 1u);
}

// Held only up to its zero fill, an image reads as the full one: the header,
// table entries that run past the stored bytes, and line offsets into the
// fill (at the stored end, just past it, far beyond) all give what the full
// image gives. The held bytes are followed by 0xFF, so a read past them shows.
TEST(LineText, ReadsAnImageHeldUpToItsZeroFillAsTheFullOne) {
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
    };
    std::vector<uint8_t> built;
    ImageDiagnostic fault;
    ASSERT_TRUE(image_build(numbered_manual(30) + "\n\n", built, fault)) << fault.message;
    // "one" at 6, the table at 10..45 and stored at least up to 43, the zero
    // after the last entry's 6: entry 26 points at its own bytes, 43 at that
    // zero, 44 and 47 just past it, 0 into the header.
    const Case cases[] = {
        {"a built document ending in empty lines", built},
        {"no lines", hand_made_image(0, {}, "")},
        {"offsets past the stored bytes",
         hand_made_image(9, {6, 0, 299999, 200000, 26, 43, 44, 47, 6}, std::string("one\0", 4))},
        {"a table entry cut in its last bytes", hand_made_image(2, {6, 256}, std::string("one\0", 4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_system();
        document_use_image(c.image.data());
        const std::vector<std::string> want = read_lines();
        for (size_t stored = shortest_stored(c.image); stored <= shortest_stored(c.image) + 8; ++stored) {
            SCOPED_TRACE(testing::Message() << stored << " bytes stored");
            std::vector<uint8_t> held(c.image.begin(), c.image.begin() + static_cast<ptrdiff_t>(stored));
            held.resize(stored + 16, 0xFF);
            document_use_image(held.data(), stored);
            EXPECT_EQ(read_lines(), want);
        }
    }
}
