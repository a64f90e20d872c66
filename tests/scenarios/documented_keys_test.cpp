// The keys the README's table and the manual page name for each place are
// the keys the system reads there: each place reached on the headless
// backend, the keys it says it reads compared with the documents' names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "output/print.h"
#include "platform/headless/headless.h"
#include "platform/keys_read.h"
#include "tests/support/keys.h"
#include "tests/support/system.h"

namespace {

using Names = std::set<std::string>;

// The keys the documents name, by their names there.
const std::map<std::string, std::pair<bool, int>>& vocabulary() {
    // {extended, code}
    static const std::map<std::string, std::pair<bool, int>> names = {
        {"Up", {true, kScanUp}},
        {"Down", {true, kScanDown}},
        {"PgUp", {true, kScanPgUp}},
        {"PgDn", {true, kScanPgDn}},
        {"Home", {true, kScanHome}},
        {"End", {true, kScanEnd}},
        {"Left", {true, kScanLeft}},
        {"Right", {true, kScanRight}},
        {"Del", {true, kScanDel}},
        {"F1", {true, kScanF1}},
        {"F2", {true, kScanF2}},
        {"F3", {true, kScanF3}},
        {"F4", {true, kScanF4}},
        {"F5", {true, kScanF5}},
        {"F6", {true, kScanF6}},
        {"Enter", {false, kKeyEnter}},
        {"Esc", {false, kKeyEsc}},
        {"Space", {false, kKeySpace}},
        {"Backspace", {false, kKeyBackspace}},
        {"Ctrl-X", {false, kKeyCtrlX}},
    };
    return names;
}

// The names of the keys read now; "any key" when any key is.
Names read_now() {
    if (keys_read_any() != 0) return {"any key"};
    Names out;
    for (const auto& [name, key] : vocabulary()) {
        const int read = key.first ? keys_read_extended(key.second) : keys_read_ordinary(key.second);
        if (read != 0) out.insert(name);
    }
    return out;
}

// What each place reads, as the reader is about to read a key there.
std::map<std::string, Names> places_read() {
    std::map<std::string, Names> out;
    fresh_system(numbered_manual(60));
    // Menu; the viewer; the field (its first key, then after one typed);
    // the case question; search mode; back; leaving.
    headless_feed("\r" + key(kKeyF1) + "Line 3\r\r\x1b\x1b\x1bx");
    const std::map<size_t, std::string> at = {
        {0, "menu"}, {1, "viewer"}, {4, "field"}, {10, "question"}, {11, "search"}};
    headless_on_read([&](size_t read) {
        if (at.count(read) != 0) out[at.at(read)] = read_now();
    });
    run_program();
    headless_on_read({});
    // Space is a typed character there, which the documents call text.
    out["field"].erase("Space");
    // Printing looks for its one key between lines.
    fresh_system(numbered_manual(3));
    headless_feed("q");
    run_step(print_document);
    out["printing"] = read_now();
    return out;
}

// The documents of the source tree, or of the copy ZOQDOX_DOCUMENTS names
// (a test plants a wrong claim there).
std::string read_file(const std::string& relative) {
    const char* copy = std::getenv("ZOQDOX_DOCUMENTS");
    std::ifstream in((copy != nullptr ? std::string(copy) : std::string(ZOQDOX_SOURCE_DIR)) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "Home, Left, Right" or ".B PgDn\fR,\fP PgUp" into names; the documents'
// words for any key become "any key", other words ("text") are dropped.
void add_names(const std::string& text, Names& out) {
    std::string cleaned;
    for (size_t i = 0; i < text.size(); ++i) {
        // Font changes (\fR, \fP) part the names like the commas between them.
        if (text.compare(i, 3, "\\fR") == 0 || text.compare(i, 3, "\\fP") == 0) {
            cleaned += ',';
            i += 2;
        } else if (text.compare(i, 2, "\\-") == 0) {
            cleaned += '-';
            ++i;
        } else {
            cleaned += text[i] == '\\' ? ' ' : text[i];
        }
    }
    std::stringstream items(cleaned);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t first = item.find_first_not_of(' ');
        const size_t last = item.find_last_not_of(' ');
        if (first == std::string::npos) continue;
        const std::string name = item.substr(first, last - first + 1);
        if (name == "any key" || name == "other keys") out.insert("any key");
        if (name == "Ctrl-X") out.insert("Ctrl-X");
        if (vocabulary().count(name) != 0) out.insert(name);
    }
}

// The README's keys table: its places and the keys each names.
std::map<std::string, Names> readme_keys() {
    std::map<std::string, Names> out;
    std::stringstream in(read_file("README.md"));
    std::string line;
    bool table = false;
    std::string place;
    while (std::getline(in, line)) {
        if (line == "## Keys")
            table = true;
        else if (table && line.rfind("## ", 0) == 0)
            break;
        if (!table || line.rfind("| ", 0) != 0 || line.rfind("| Where", 0) == 0) continue;
        const size_t second = line.find('|', 1);
        const size_t third = line.find('|', second + 1);
        const std::string where = line.substr(1, second - 1);
        const size_t first = where.find_first_not_of(' ');
        if (first != std::string::npos) place = where.substr(first, where.find_last_not_of(' ') - first + 1);
        add_names(line.substr(second + 1, third - second - 1), out[place]);
    }
    return out;
}

// The manual page's KEYS section: its subsections and the keys each names.
std::map<std::string, Names> man_keys() {
    std::map<std::string, Names> out;
    std::stringstream in(read_file("man/zoqdox.1.in"));
    std::string line;
    bool keys = false;
    std::string place;
    while (std::getline(in, line)) {
        if (line == ".SH KEYS")
            keys = true;
        else if (keys && line.rfind(".SH ", 0) == 0)
            break;
        if (!keys) continue;
        if (line.rfind(".SS ", 0) == 0) place = line.substr(4);
        if (line.rfind(".B ", 0) == 0 || line.rfind(".I ", 0) == 0) add_names(line.substr(3), out[place]);
    }
    return out;
}

Names join(const Names& a, const Names& b) {
    Names out = a;
    out.insert(b.begin(), b.end());
    return out;
}

}  // namespace

TEST(DocumentedKeys, TheReadmesTableNamesWhatEachPlaceReads) {
    const auto read = places_read();
    const auto doc = readme_keys();
    ASSERT_EQ(doc.size(), 5U)
        << "the table's places changed: Menu, Viewer, Search dialog, Search, Line editor";
    EXPECT_EQ(doc.at("Menu"), read.at("menu"));
    EXPECT_EQ(doc.at("Viewer"), read.at("viewer"));
    EXPECT_EQ(doc.at("Search"), read.at("search"));
    // The dialog's rows name the field's Enter and Esc and the question's any key.
    EXPECT_EQ(join(doc.at("Search dialog"), doc.at("Line editor")),
              join(read.at("field"), read.at("question")));
}

TEST(DocumentedKeys, TheManualPageNamesWhatEachPlaceReads) {
    const auto read = places_read();
    const auto doc = man_keys();
    ASSERT_EQ(doc.size(), 6U) << "the page's places changed";
    EXPECT_EQ(doc.at("Menu"), read.at("menu"));
    EXPECT_EQ(doc.at("Viewer"), read.at("viewer"));
    EXPECT_EQ(doc.at("Search"), read.at("search"));
    EXPECT_EQ(doc.at("Search box"), join(Names{"Enter", "Esc"}, read.at("question")));
    EXPECT_EQ(doc.at("Line editor (the search field)"), read.at("field"));
    EXPECT_EQ(doc.at("Printing"), read.at("printing"));
}
