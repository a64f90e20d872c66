// A reader built with an author's own menu picture, whose choices read
// "Read the handbook" and "Save it as text": the menu says its choices as
// the picture draws them, and each one, chosen, runs its action.
#include <gtest/gtest.h>

#include "author_payload.h"
#include "platform/headless/headless.h"
#include "platform/meaning.h"
#include "platform/payload.h"
#include "tests/support/keys.h"
#include "tests/support/system.h"

namespace {

struct Choice {
    std::string text;
    int row;
    int current;
};

std::vector<Choice> choices() {
    std::vector<Choice> out;
    const ShownLayer& top = meaning_layers().back();
    if (top.what != Shows::kMenu) return out;
    for (const ShownPart& p : top.parts)
        if (p.part == Part::kChoice) out.push_back({p.text, p.row, p.current});
    return out;
}

}  // namespace

TEST(AuthorMenu, TheChoicesAreThePicturesOwnAndEachRunsItsAction) {
    std::string why;
    ASSERT_EQ(payload_take(author_payload, author_payload_length, why), 1) << why;
    fresh_system(numbered_manual(30));
    // The menu, Down, Up; then the first choice (the viewer) and the second
    // (the export) each taken with Enter.
    headless_feed(key(kKeyDown) + key(kKeyUp) + "\r\x1b" + key(kKeyDown) + "\r x\x1bx");
    std::vector<std::vector<Choice>> menus;
    std::vector<Shows> tops;
    headless_on_read([&](size_t) {
        menus.push_back(choices());
        tops.push_back(meaning_layers().back().what);
    });
    const RunResult run = run_program();
    headless_on_read({});
    EXPECT_TRUE(run.ended);
    ASSERT_GE(menus.size(), 10U);
    const auto labels = [](const std::vector<Choice>& m) {
        std::vector<std::string> out;
        for (const Choice& c : m) out.push_back(c.text + (c.current != 0 ? " *" : ""));
        return out;
    };
    EXPECT_EQ(labels(menus[0]), (std::vector<std::string>{"Read the handbook *", "Save it as text"}));
    EXPECT_EQ(labels(menus[1]), (std::vector<std::string>{"Read the handbook *", "Save it as text"}));
    EXPECT_EQ(labels(menus[2]), (std::vector<std::string>{"Read the handbook", "Save it as text *"}));
    EXPECT_EQ(menus[0][0].row, 17);
    EXPECT_EQ(menus[0][1].row, 18);
    // Enter on the first: the viewer's page; Esc back; Down, Enter: the export.
    EXPECT_EQ(tops[5], Shows::kPage);
    EXPECT_EQ(tops[9], Shows::kExport);
}
