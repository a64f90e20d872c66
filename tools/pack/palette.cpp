// Colours are read word by word: an optional "blinking",
// a foreground name, "on", a background name; or two hex digits for the byte.
#include "tools/pack/palette.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kColourNames[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int colour_number(std::string name) {
    const size_t gray = name.find("gray");
    if (gray != std::string::npos) name.replace(gray, 4, "grey");
    for (int i = 0; i < 16; ++i)
        if (name == kColourNames[i]) return i;
    return -1;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The attribute a colour description names, or -1 with message set.
int read_colour(const std::string& colour, std::string& message) {
    if (colour.size() == 2 && hex_digit(colour[0]) >= 0 && hex_digit(colour[1]) >= 0)
        return hex_digit(colour[0]) * 16 + hex_digit(colour[1]);
    std::istringstream words(lower(colour));
    std::vector<std::string> list;
    for (std::string word; words >> word;) list.push_back(word);
    size_t at = 0;
    const bool blinking = !list.empty() && list[0] == "blinking";
    if (blinking) ++at;
    std::string fg_name, bg_name;
    for (; at < list.size() && list[at] != "on"; ++at) fg_name += (fg_name.empty() ? "" : " ") + list[at];
    if (at == list.size()) {
        message = "colour \"" + colour + "\" is neither \"[blinking] FG on BG\" nor two hex digits";
        return -1;
    }
    for (++at; at < list.size(); ++at) bg_name += (bg_name.empty() ? "" : " ") + list[at];
    const int fg = colour_number(fg_name);
    const int bg = colour_number(bg_name);
    if (fg < 0 || bg < 0) {
        message = "unknown colour \"" + (fg < 0 ? fg_name : bg_name) + "\"";
        return -1;
    }
    if (bg > 7) {
        message =
            "background \"" + bg_name + "\" is not one of the eight dark colours (blink is \"blinking\")";
        return -1;
    }
    return fg | (bg << 4) | (blinking ? 0x80 : 0);
}

}  // namespace

std::string palette_colour_name(uint8_t attribute) {
    return std::string((attribute & 0x80) != 0 ? "blinking " : "") + kColourNames[attribute & 0x0F] + " on " +
           kColourNames[(attribute >> 4) & 0x07];
}

bool palette_key_allowed(char32_t key) { return key > 0x20 && key < 0x7F && key != '.' && key != '#'; }

bool palette_read_entry(const std::string& text, int line, Palette& palette, PackDiagnostic& fault) {
    size_t at = text.find_first_not_of(' ');
    const auto key = static_cast<unsigned char>(text[at]);
    if (!palette_key_allowed(key)) {
        fault = {line, static_cast<int>(at) + 1,
                 "a colour key is a printable ASCII character other than '.' and '#'"};
        return false;
    }
    if (at + 1 >= text.size() || text[at + 1] != ' ') {
        fault = {line, static_cast<int>(at) + 2, "a colour key is one character, followed by a blank"};
        return false;
    }
    if (palette.attribute[key] >= 0) {
        fault = {line, static_cast<int>(at) + 1,
                 std::string("colour key '") + static_cast<char>(key) + "' is defined twice"};
        return false;
    }
    std::string colour = text.substr(at + 1, text.find('#', at + 1) - at - 1);
    colour.erase(0, colour.find_first_not_of(' '));
    colour.erase(colour.find_last_not_of(' ') + 1);
    std::string message;
    const int attribute = read_colour(colour, message);
    if (attribute < 0) {
        fault = {line, static_cast<int>(text.find(colour, at + 1)) + 1, message};
        return false;
    }
    palette.attribute[key] = attribute;
    return true;
}
