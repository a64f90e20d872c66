// The Linux console's font map (GIO_UNIMAP) and the stand-ins for the code
// page 437 glyphs a console font may lack.
#include "platform/terminal/console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

namespace {

struct StandIn {
    char32_t wanted;
    char32_t choices[3];  // in order; 0 ends the list
};

// A half block drawn whole keeps the shape's place (an edge stays an edge);
// a blank in the cell's colours is the last resort.
constexpr StandIn kStandIns[] = {
    {0x2580, {0x2588, ' '}},     // upper half block
    {0x2584, {0x2588, ' '}},     // lower half block
    {0x258C, {0x2588, ' '}},     // left half block
    {0x2590, {0x2588, ' '}},     // right half block
    {0x2588, {0x2593, '#'}},     // full block
    {0x2593, {0x2588, 0x2592}},  // dark shade
    {0x2592, {0x2593, 0x2591}},  // medium shade
    {0x2591, {0x2592, ' '}},     // light shade
    {0x25D8, {0x2588, '#'}},     // inverse bullet
    {0x25D9, {0x2588, '#'}},     // inverse white circle
    {0x2219, {0x00B7, '.'}},     // bullet operator
    {0x00B7, {0x2219, '.'}},     // middle dot
    {0x263C, {'*'}},             // sun
    {0x221A, {'v'}},             // square root
    {0x03B1, {'a'}},             // alpha
    {0x0393, {'G'}},             // Gamma
    {0x03C0, {'n'}},             // pi
    {0x03A3, {'E'}},             // Sigma
    {0x03C3, {'o'}},             // sigma
    {0x03C4, {'t'}},             // tau
    {0x03A6, {'O'}},             // Phi
    {0x0398, {'O'}},             // Theta
    {0x03A9, {'O'}},             // Omega
    {0x03B4, {'d'}},             // delta
    {0x03C6, {'o'}},             // phi
    {0x03B5, {'e'}},             // epsilon
    {0x2320, {'|'}},             // top half integral
    {0x2321, {'|'}},             // bottom half integral
    {0x2310, {0x00AC, '-'}},     // reversed not sign
    {0x25BA, {0x25B6, '>'}},     // right-pointing pointer
    {0x25C4, {0x25C0, '<'}},     // left-pointing pointer
    {0x2195, {'|'}},             // up down arrow
    {0x21A8, {'|'}},             // up down arrow with base
    {0x2194, {'-'}},             // left right arrow
    {0x25AC, {0x2584, '_'}},     // black rectangle
    {0x221F, {'L'}},             // right angle
    {0x2302, {'^'}},             // house
    {0x25CB, {'o'}},             // white circle
    {0x263A, {'o'}},             // smiling face
    {0x263B, {'o'}},             // black smiling face
};

bool has(const std::vector<char32_t>& characters, char32_t c) {
    return std::binary_search(characters.begin(), characters.end(), c);
}

}  // namespace

bool console_font_read(int fd, std::vector<char32_t>* characters) {
    characters->clear();
    unimapdesc map{0, nullptr};
    // Asked with no room, the console says how many entries there are.
    if (ioctl(fd, GIO_UNIMAP, &map) == 0 || errno != ENOMEM || map.entry_ct == 0) return false;
    std::vector<unipair> pairs(map.entry_ct);
    map.entries = pairs.data();
    if (ioctl(fd, GIO_UNIMAP, &map) != 0) return false;
    pairs.resize(map.entry_ct < pairs.size() ? map.entry_ct : pairs.size());
    for (const unipair& p : pairs) characters->push_back(p.unicode);
    std::sort(characters->begin(), characters->end());
    characters->erase(std::unique(characters->begin(), characters->end()), characters->end());
    return !characters->empty();
}

char32_t console_font_nearest(char32_t wanted, const std::vector<char32_t>& characters) {
    if (has(characters, wanted)) return wanted;
    for (const StandIn& s : kStandIns) {
        if (s.wanted != wanted) continue;
        for (char32_t choice : s.choices)
            if (choice != 0 && has(characters, choice)) return choice;
    }
    return wanted;
}
