// The choices drawn into a picture: with the reader's own labels into the
// stored menu with its choice rows wiped, they are the stored rows again,
// cell for cell; an author's labels pass the menu check; the preview shows
// the highlight on the choice asked for, as the reader paints it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/stored_menu.h"
#include "tools/pack/menu_check.h"
#include "tools/pack/menu_labels.h"

namespace {

Picture without_choice_rows(Picture picture) {
    for (int row = 16; row <= 17; ++row)
        for (int column = 0; column < 80; ++column)
            picture.cells[static_cast<size_t>(row * 80 + column)] = {};
    return picture;
}

std::string row_text(const std::vector<uint8_t>& bin, int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column)
        text += static_cast<char>(bin[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2)]);
    return text;
}

uint8_t attribute_at(const std::vector<uint8_t>& bin, int row, int column) {
    return bin[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)];
}

}  // namespace

TEST(MenuLabels, TheReadersOwnLabelsRedrawTheStoredChoicesAndAnAuthorsPassTheCheck) {
    const Picture stored = stored_menu();
    std::vector<std::string> labels;
    std::string why;
    ASSERT_TRUE(menu_labels_parse("", labels, why));
    Picture drawn = without_choice_rows(stored);
    ASSERT_FALSE(menu_check(drawn).empty());
    menu_labels_draw(drawn, labels);
    for (int row = 17; row <= 18; ++row) {
        for (int column = 1; column <= 54; ++column) {
            const auto at = static_cast<size_t>((row - 1) * 80 + column - 1);
            const PictureCell& want = stored.cells[at];
            const PictureCell& got = drawn.cells[at];
            EXPECT_EQ(got.ch, want.written ? want.ch : 0x20) << "row " << row << ", column " << column;
            // A blank shows only its background.
            const int shown = got.ch == 0x20 ? 0x70 : 0xFF;
            if (want.written) {
                EXPECT_EQ(got.attribute & shown, want.attribute & shown)
                    << "row " << row << ", column " << column;
            }
        }
    }
    EXPECT_EQ(menu_check(drawn), std::vector<std::string>{});

    // An accented label in code page 437, centred; an empty picture takes them too.
    ASSERT_TRUE(menu_labels_parse("Lire le manuel|Écrire le texte", labels, why)) << why;
    Picture blank;
    menu_labels_draw(blank, labels);
    EXPECT_EQ(menu_check(blank), std::vector<std::string>{});
    const std::vector<uint8_t> bin = menu_preview_bin(blank, 0);
    EXPECT_EQ(row_text(bin, 17, 27, 54), "\xB0\xB1\xB2    Lire le manuel    \xB2\xB1\xB0");
    EXPECT_EQ(row_text(bin, 18, 27, 54),
              "\xB0\xB1\xB2   \x90"
              "crire le texte    \xB2\xB1\xB0");
}

TEST(MenuLabels, LabelsThatCannotBeDrawnAreRefused) {
    const struct {
        const char* given;
        const char* why;
    } cases[] = {
        {"only one", "the labels are given as FIRST|SECOND, two labels, not \"only one\""},
        {"a|b|c", "the labels are given as FIRST|SECOND, two labels, not \"a|b|c\""},
        {"A label longer than its run|b",
         "the label \"A label longer than its run\" must show 1 to 22 characters"},
        {"  |b", "the label \"  \" must show 1 to 22 characters"},
        {"Read‐it|b", "the label \"Read‐it\" holds a character code page 437 does not have"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        std::string why;
        EXPECT_FALSE(menu_labels_parse(c.given, labels, why)) << c.given;
        EXPECT_EQ(why, c.why);
    }
}

TEST(MenuLabels, ThePreviewPaintsTheHighlightOnTheChoiceAskedForAndKeepsTheCharacters) {
    const Picture stored = stored_menu();
    for (int choice = 0; choice < 2; ++choice) {
        const std::vector<uint8_t> bin = menu_preview_bin(stored, choice);
        for (int row = 17; row <= 18; ++row) {
            const bool lit = row - 17 == choice;
            // Shades blue on black when lit, else black on black; the label white on blue, else light red.
            EXPECT_EQ(attribute_at(bin, row, 27), lit ? 0x01 : 0x00)
                << "choice " << choice << ", row " << row;
            EXPECT_EQ(attribute_at(bin, row, 40), lit ? 0x1F : 0x0C)
                << "choice " << choice << ", row " << row;
            EXPECT_EQ(attribute_at(bin, row, 54), lit ? 0x01 : 0x00)
                << "choice " << choice << ", row " << row;
            EXPECT_EQ(row_text(bin, row, 27, 54),
                      row_text(menu_preview_bin(stored, 1 - choice), row, 27, 54));
        }
        // The rest of the screen is the picture's.
        EXPECT_EQ(attribute_at(bin, 19, 40), attribute_at(menu_preview_bin(stored, 1 - choice), 19, 40));
    }
}
