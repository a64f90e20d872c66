// What the system says each screen is, as it draws it: the record a face
// presents (a screen reader, taps on choices) and the keys each state
// reads, written out at every key read of whole runs and compared with
// what a person sees on those screens.
#include "platform/meaning.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "platform/headless/headless.h"
#include "platform/keys_read.h"
#include "tests/support/keys.h"
#include "tests/support/system.h"

namespace {

std::string utf8(const std::string& cp437) {
    std::string out;
    for (const char c : cp437) {
        char bytes[4];
        out.append(bytes,
                   static_cast<size_t>(utf8_encode(codepage_to_unicode(static_cast<uint8_t>(c)), bytes)));
    }
    return out;
}

const char* shows_name(Shows s) {
    constexpr const char* kNames[] = {"menu",   "page",  "search",  "dialog",  "printing",
                                      "export", "alert", "closing", "farewell"};
    return kNames[static_cast<int>(s)];
}

const char* part_name(Part p) {
    constexpr const char* kNames[] = {"choice", "line",   "match", "prompt",  "field",
                                      "answer", "figure", "key",   "continue"};
    return kNames[static_cast<int>(p)];
}

// The record as a person would list it; with all_lines false, a page's or
// picture's lines only by their count.
std::string record(bool all_lines) {
    std::string out;
    for (const ShownLayer& layer : meaning_layers()) {
        out += shows_name(layer.what);
        int lines = 0;
        std::string parts;
        for (const ShownPart& p : layer.parts) {
            if (p.part == Part::kLine && !all_lines) {
                ++lines;
                continue;
            }
            parts += "\n  " + std::string(part_name(p.part)) + " " + std::to_string(p.index) + " \"" +
                     utf8(p.text) + "\" " + std::to_string(p.column) + "," + std::to_string(p.row) +
                     (p.current != 0 ? " current" : "");
        }
        if (lines != 0) out += " (" + std::to_string(lines) + " lines)";
        out += parts + "\n";
    }
    return out;
}

// The keys read now, by their names where they have one.
std::string keys_read() {
    if (keys_read_any() != 0) return "any";
    const std::map<int, std::string> ordinary = {{8, "Backspace"}, {13, "Enter"}, {24, "Ctrl-X"},
                                                 {27, "Esc"},      {32, "Space"}, {'a', "a"},
                                                 {'~', "~"},       {159, "159"}};
    const std::map<int, std::string> extended = {
        {kScanF1, "F1"},       {kScanF2, "F2"},   {kScanF3, "F3"},     {kScanF6, "F6"},
        {kScanHome, "Home"},   {kScanUp, "Up"},   {kScanPgUp, "PgUp"}, {kScanLeft, "Left"},
        {kScanRight, "Right"}, {kScanEnd, "End"}, {kScanDown, "Down"}, {kScanPgDn, "PgDn"},
        {kScanDel, "Del"}};
    std::string out;
    for (const auto& [code, name] : ordinary)
        if (keys_read_ordinary(code) != 0) out += name + " ";
    out += "|";
    for (const auto& [scan, name] : extended)
        if (keys_read_extended(scan) != 0) out += " " + name;
    return out;
}

struct Seen {
    std::string record;
    std::string keys;
};

// The record and the keys read as the program is about to read each key
// byte of keys (indexed by the bytes read so far).
std::map<size_t, Seen> run_seeing(const std::string& manual, const std::string& keys,
                                  bool all_lines = false) {
    fresh_system(manual);
    std::map<size_t, Seen> seen;
    headless_feed(keys);
    headless_on_read([&](size_t read) { seen[read] = Seen{record(all_lines), keys_read()}; });
    run_program();
    headless_on_read({});
    return seen;
}

}  // namespace

constexpr const char* kPageKeys =
    "\n  key 0 \"Quit ESC\" 2,2"
    "\n  key 1 \"Search F1\" 11,2"
    "\n  key 2 \"Print F2\" 21,2"
    "\n  key 3 \"Scroll [Mouse ↑ ↓ PgUp-PgDn Home-End]\" 31,2"
    "\n  prompt 0 \"% Read\" 70,2";

TEST(Meaning, EachScreenSaysWhatItShowsAndWhichKeysItReads) {
    // Menu, Down, Up, the viewer, PgDn, a search for "Line 3" (case
    // ignored) found on two pages, back to the menu, the export, leaving.
    const std::string keys = key(kKeyDown) + key(kKeyUp) + "\r" + key(kKeyPgDn) + key(kKeyF1) + "Line 3\r\r" +
                             " " + "\x1b" + "\x1b" + key(kKeyDown) + "\r" + "x" + "\x1b" + "\x1b";
    const auto seen = run_seeing(numbered_manual(60), keys);
    const std::string page = std::string("page (22 lines)") + kPageKeys;
    struct Case {
        const char* name;
        size_t at;
        std::string record;
        const char* keys;
    } cases[] = {
        {"menu", 0,
         "menu\n  choice 0 \"Use our own viewer\" 32,17 current\n  choice 1 \"Create ASCII DoX\" 33,18\n",
         "Enter Esc | Up Down"},
        {"menu, second choice", 2,
         "menu\n  choice 0 \"Use our own viewer\" 32,17\n  choice 1 \"Create ASCII DoX\" 33,18 current\n",
         "Enter Esc | Up Down"},
        {"viewer", 5, page + "\n  figure 0 \"36\" 78,2\n", "Esc | F1 F2 Home Up PgUp End Down PgDn"},
        {"dialog, first key", 9,
         page + "\n  figure 0 \"73\" 78,2\ndialog\n  answer 0 \"yes\" 37,15\n  answer 1 \"NO\" 42,15 current"
                "\n  prompt 0 \"Enter text string to search for:\" 25,11 current"
                "\n  prompt 1 \"Case-sensitive search?\" 30,14\n  field 0 \"\" 25,12\n",
         "Backspace Enter Esc Space a ~ 159 | F1 F2 F3 F6 Home Up PgUp Left Right End Down PgDn Del"},
        {"dialog, typing", 12,
         page + "\n  figure 0 \"73\" 78,2\ndialog\n  answer 0 \"yes\" 37,15\n  answer 1 \"NO\" 42,15 current"
                "\n  prompt 0 \"Enter text string to search for:\" 25,11 current"
                "\n  prompt 1 \"Case-sensitive search?\" 30,14\n  field 0 \"Lin\" 28,12\n",
         "Backspace Enter Esc Space a ~ 159 | Home Left Right End Del"},
        {"dialog, the case asked", 16,
         page + "\n  figure 0 \"73\" 78,2\ndialog\n  answer 0 \"yes\" 37,15\n  answer 1 \"NO\" 42,15 current"
                "\n  prompt 0 \"Enter text string to search for:\" 25,11"
                "\n  prompt 1 \"Case-sensitive search?\" 30,14 current\n  field 0 \"Line 3\" 31,12\n",
         "any"},
        {"search, second page", 18,
         page + "\n  figure 0 \"73\" 78,2\nsearch (22 lines)\n  prompt 0 \"[ SEARCH MODE ]\" 2,2"
                "\n  key 0 \"Find Again Space bar\" 30,2\n  key 1 \"End Search ESC\" 66,2"
                "\n  match 0 \"Line 3\" 1,4\n  match 1 \"Line 3\" 1,5\n",
         "Esc Space |"},
        {"export done", 23,
         "menu\n  choice 0 \"Use our own viewer\" 32,17\n  choice 1 \"Create ASCII DoX\" 33,18 current\n"
         "export (2 lines)\n  figure 0 \"100\" 56,12\n  continue 0 \"[ Press any key to continue ]\" 26,16\n",
         "any"},
        {"closing", 25, "closing (22 lines)\n  continue 0 \"\" 0,0\n", "any"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(seen.count(c.at) == 1);
        EXPECT_EQ(seen.at(c.at).record, c.record);
        EXPECT_EQ(seen.at(c.at).keys, c.keys);
    }
    // The run is over: the farewell's words alone.
    EXPECT_EQ(record(true).substr(0, 14), "farewell\n  lin");
    ASSERT_EQ(meaning_layers().size(), 1U);
    EXPECT_EQ(meaning_layers()[0].parts.size(), 1U);
}

TEST(Meaning, APageSaysItsLinesAsTheyStandAndABoxItsText) {
    // The second page of the viewer, then the export's box when it is done.
    fresh_system(numbered_manual(60));
    headless_feed("\r" + key(kKeyPgDn) + "\x1b" + key(kKeyDown) + "\r");
    std::vector<ShownPart> lines;
    std::string box;
    headless_on_read([&](size_t read) {
        if (read == 3)
            for (const ShownPart& p : meaning_layers().back().parts)
                if (p.part == Part::kLine) lines.push_back(p);
        if (read == 7) box = record(true);
    });
    run_program();
    headless_on_read({});
    ASSERT_EQ(lines.size(), 22U);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text, "Line " + std::to_string(22 + i));
        EXPECT_EQ(lines[i].row, static_cast<int>(4 + i));
        EXPECT_EQ(lines[i].column, 1);
    }
    EXPECT_NE(box.find("export\n  line 0 \"Creating ASCII DoX...\" 21,11\n"
                       "  line 1 \"All done, ASCII.DOX Created in current dir.\" 20,15\n"),
              std::string::npos)
        << box;
}

TEST(Meaning, TimedMessageBoxesAreAlertsOverWhatTheyCover) {
    // "End of Search!" over search mode, and "Printer not ready!" over the page.
    fresh_system(numbered_manual(30));
    headless_set_printer(kLptTimeOut, kLptTimeOut);
    headless_feed("\r" + key(kKeyF2) + key(kKeyF1) + "zzz\r\r\x1b\x1bx");
    std::vector<std::string> alerts;
    headless_on_pause([&](int) {
        std::string under;
        for (const ShownLayer& l : meaning_layers()) under += shows_name(l.what) + std::string(" ");
        alerts.push_back(under + utf8(meaning_layers().back().parts.at(0).text));
    });
    run_program();
    headless_on_pause({});
    EXPECT_EQ(alerts, (std::vector<std::string>{"page alert Printer not ready!",
                                                "page search alert End of Search!"}));
}
