/*
 * Gathers settings by name from a file or from single NAME=value assignments. Both ways end in
 * take, which accepts only names found in the table of defaults, so that table is also the list of
 * what may be set. A later value replaces an earlier one, so the order of calls decides which
 * wins. Faults go to standard error and are returned as 0.
 */
#include "tools/make/settings.h"

#include <cstdio>
#include <fstream>

namespace {

// Settings whose relative values, when read from a settings file, are resolved against that file's
// folder.
const char* kPathSettings[] = {"ZOQDOX_MANUAL", "ZOQDOX_MENU_ART", "ZOQDOX_CLOSING_ART",
                               "ZOQDOX_COPYRIGHT_FILE"};

// Stripping "\r" lets files with CRLF line ends read the same.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The slash is kept so that a file name can follow directly; a path without one gives "".
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

int take(const std::string& name, const std::string& value, Settings& settings, const std::string& where) {
    if (settings_defaults().count(name) == 0) {
        std::fprintf(stderr, "%s: error: \"%s\" is not a setting zoqdox-make takes (see zoqdox-make(1))\n",
                     where.c_str(), name.c_str());
        return 0;
    }
    settings[name] = value;
    return 1;
}

}  // namespace

const Settings& settings_defaults() {
    // The build's defaults (CMakeLists.txt, cmake/identity.cmake, cmake/build_inputs.cmake).
    static const Settings defaults = {
        {"ZOQDOX_MANUAL", ""},
        {"ZOQDOX_MENU_ART", ""},
        {"ZOQDOX_CLOSING_ART", ""},
        {"ZOQDOX_MENU_ART_OPTIONS", ""},
        {"ZOQDOX_CLOSING_ART_OPTIONS", ""},
        {"ZOQDOX_MENU_CHECK", "ON"},
        {"ZOQDOX_IMAGE_BYTES", ""},
        {"ZOQDOX_PROGRAM", "zoqdox"},
        {"ZOQDOX_TITLE", "ZOQ-DoX"},
        {"ZOQDOX_FAREWELL", "|14Thanks for choosing |12Z|15O|09Q|07/|11Quelbrand!"},
        {"ZOQDOX_EXPORT_NAME", "ASCII.DOX"},
        {"ZOQDOX_VERSION", "1.0.0"},
        {"ZOQDOX_CODEPAGE", "437"},
        {"ZOQDOX_LANGUAGE", "en"},
        // The package's texts (cmake/package.cmake); "" for the contact: one
        // made from the title and the program.
        {"ZOQDOX_DESCRIPTION", ""},
        {"ZOQDOX_HOMEPAGE", ""},
        {"ZOQDOX_COPYRIGHT_FILE", ""},
        {"CPACK_PACKAGE_CONTACT", ""},
    };
    return defaults;
}

// Reading goes on after a bad line, so one run reports every fault. Good lines are stored even
// when the result is 0.
int settings_read_file(const std::string& path, Settings& settings) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: error: cannot read the settings file\n", path.c_str());
        return 0;
    }
    std::string line;
    int number = 0;
    int good = 1;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number);
        // Only the first "=" separates, so a value may hold more of them.
        const size_t equals = text.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "%s: error: a setting is NAME = value\n", where.c_str());
            good = 0;
            continue;
        }
        const std::string name = trimmed(text.substr(0, equals));
        std::string value = trimmed(text.substr(equals + 1));
        // Quotes keep outer spaces that trimming would remove. The size test stops a lone quote
        // from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // In book/my.conf, "text.txt" becomes "book/text.txt". An empty value stays empty, as that
        // means no file was given.
        for (const char* setting : kPathSettings)
            if (name == setting && !value.empty() && value[0] != '/') value.insert(0, folder_of(path));
        // take stands first so that an earlier fault doesn't skip it.
        good = take(name, value, settings, where) && good;
    }
    return good;
}

// The value is kept exactly as given: no trimming, unquoting or folder added.
int settings_take(const std::string& assignment, Settings& settings, const std::string& where) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        std::fprintf(stderr, "%s: error: -D takes NAME=value\n", where.c_str());
        return 0;
    }
    return take(assignment.substr(0, equals), assignment.substr(equals + 1), settings, where);
}
