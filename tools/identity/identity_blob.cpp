/*
 * Turns the identity settings into a run of NUL-ended names and values, and refuses settings that
 * break the rules for names and widths. The two public functions work apart: identity_check_plain
 * tests the raw strings by pattern and length, while identity_blob converts three of them to the
 * screen's code page, measures them there and then packs the result. Each text to convert travels
 * through text_check in a Text, which holds its limits on the way in and its converted bytes on
 * the way out. Faults go to standard error as they are found, and checking goes on to the next
 * setting, so one run can report several.
 */
#include "tools/identity/identity_blob.h"

#include <cctype>
#include <cstdio>
#include <regex>

#include "tools/identity/identity_text.h"

namespace {

// "TITLE needs 80x25." is the first line of the too-small message, on
// 80 columns at least.
constexpr int kTitleColumns = 80 - static_cast<int>(sizeof " needs 80x25." - 1);
constexpr int kFarewellColumns = 80;
// "All done, NAME Created in current dir." starts at column 3 of the export
// box's 46 interior columns (output/export_box.cpp): 44 cells, of which the
// message's own words take 34.
constexpr int kExportNameColumns = 10;

// One text to check, with its limits. utf8 refers to the caller's string, which must outlive this;
// cp437 starts empty and is filled by text_check. The initialisers in identity_blob follow the
// order of these fields.
struct Text {
    const char* setting;
    const std::string& utf8;
    bool markup;
    int columns;
    const char* where;
    int (*check)(const std::string& cp437, IdentityFault& fault);  // or nullptr
    std::string cp437;
};

// Converts first, then runs the text's own check on the converted bytes, then measures: check is
// skipped when the conversion fails, and the width is counted only once any markup is known to be
// well formed. It stops at the text's first fault.
int text_check(Text& text) {
    IdentityFault fault;
    if (!identity_to_cp437(text.utf8, text.cp437, fault) || (text.check && !text.check(text.cp437, fault))) {
        std::fprintf(stderr, "%s:1:%d: error: %s\n", text.setting, fault.column, fault.message.c_str());
        return 0;
    }
    const int columns = identity_columns(text.cp437, text.markup);
    if (columns > text.columns) {
        std::fprintf(stderr, "%s: error: the text takes %d columns, at most %d fit: %s\n", text.setting,
                     columns, text.columns, text.where);
        return 0;
    }
    return 1;
}

// A NUL ends both name and value, so neither may contain one; the converted texts cannot, as
// identity_to_cp437 refuses control characters.
void pair(std::string& blob, const char* name, const std::string& value) {
    blob += name;
    blob += '\0';
    blob += value;
    blob += '\0';
}

int fail(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
}

std::string upper(std::string text) {
    // toupper is undefined for negative values, which a plain char can give for UTF-8 bytes above
    // 7Fh.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int export_name_plain(const std::string& value) {
    if (std::regex_match(value, std::regex(" *")) || value == "." || value == "..")
        return fail("ZOQDOX_EXPORT_NAME: error: \"" + value + "\" is not a file name");
    // The test above has refused the empty name, so value[0] and value.back() exist from here on.
    if (value[0] == '-' || value[0] == '.')
        return fail(
            "ZOQDOX_EXPORT_NAME:1:1: error: the name may not start with \"-\" (a command would take it "
            "for an option) or \".\" (a hidden file)");
    if (value.back() == ' ' || value.back() == '.')
        return fail(
            "ZOQDOX_EXPORT_NAME: error: the name may not end in a space or a dot, which some systems "
            "drop from file names");
    // "/" and "|" are missing from this set although the message lists them:
    // identity_check_file_name refuses those two.
    const size_t reserved = value.find_first_of("<>:\"\\?*");
    if (reserved != std::string::npos)
        return fail("ZOQDOX_EXPORT_NAME: error: `" + value.substr(reserved, 1) +
                    "` cannot be in a file name on Windows (nor any of < > : \" \\ / | ? *)");
    // The device name is what stands before the first dot, without trailing spaces and in any
    // case: "nul .tar.gz" gives "NUL " and then "NUL", which is refused, while "COM10" passes
    // because the whole stem must match. A name such as " .txt" leaves an empty stem, hence the
    // empty test in the loop.
    std::string stem = upper(value).substr(0, upper(value).find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    if (std::regex_match(stem, std::regex("CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]|CONIN\\$|CONOUT\\$")))
        return fail("ZOQDOX_EXPORT_NAME: error: \"" + value + "\" names the device " + stem +
                    " on Windows, with any extension: the export could never be written there");
    return 1;
}

}  // namespace

int identity_check_plain(const IdentitySettings& settings) {
    int good = 1;
    if (!std::regex_match(settings.program, std::regex("[a-z0-9][a-z0-9+.-]+")))
        good =
            fail("ZOQDOX_PROGRAM: error: \"" + settings.program +
                 "\" cannot name the program and its package: use at least two of a-z, 0-9, \"+\", \"-\" and "
                 "\".\", starting with a letter or digit");
    else if (settings.program.size() > 34)
        good = fail("ZOQDOX_PROGRAM: error: \"" + settings.program + "\" has " +
                    std::to_string(settings.program.size()) +
                    " characters, at most 34 fit the usage line of --help");
    if (std::regex_match(settings.title, std::regex(" *")))
        good = fail("ZOQDOX_TITLE: error: the title is empty");
    // The call stands left of && so that it runs, and reports, even when good is already 0. The
    // loop in identity_blob does the same.
    good = export_name_plain(settings.export_name) && good;
    if (!std::regex_match(settings.version, std::regex("[0-9][A-Za-z0-9.+~]*")))
        good =
            fail("ZOQDOX_VERSION: error: \"" + settings.version +
                 "\" is not a version: it starts with a digit and holds only letters, digits, \".\", \"+\" "
                 "and \"~\"");
    return good;
}

int identity_blob(const IdentitySettings& settings, std::string& blob) {
    Text title{"ZOQDOX_TITLE",
               settings.title,
               false,
               kTitleColumns,
               "the too-small message's first line \"TITLE needs 80x25.\" must fit 80 columns",
               nullptr,
               {}};
    Text farewell{"ZOQDOX_FAREWELL",
                  settings.farewell,
                  true,
                  kFarewellColumns,
                  "the line is shown on the 80 columns of the screen (colour codes take no column)",
                  identity_check_markup,
                  {}};
    Text export_name{"ZOQDOX_EXPORT_NAME",
                     settings.export_name,
                     false,
                     kExportNameColumns,
                     "the export box's message \"All done, NAME Created in current dir.\" starts at column 3 "
                     "of the box's 46 columns",
                     identity_check_file_name,
                     {}};
    bool good = true;
    for (Text* text : {&title, &farewell, &export_name}) good = text_check(*text) && good;
    if (!good) return 0;
    // Nothing is packed until all three texts have passed. Title and export name go in as given,
    // in UTF-8; the farewell and the two export messages take the converted bytes.
    blob.clear();
    pair(blob, "program", settings.program);
    pair(blob, "title", settings.title);
    pair(blob, "version", settings.version);
    pair(blob, "farewell", farewell.cp437);
    pair(blob, "export_name", settings.export_name);
    pair(blob, "export_done", "All done, " + export_name.cp437 + " Created in current dir.");
    pair(blob, "export_fatal", "ERROR: Could not create " + export_name.cp437 + "!");
    return 1;
}
