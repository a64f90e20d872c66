// The record of what the screen means. The system fills it as it draws; a
// face reads it whenever it presents a frame. A part set again with the same
// values is no change, so a loop that says its screen before every key costs
// a face nothing.
#include "platform/meaning.h"

#include <algorithm>

namespace {

std::vector<ShownLayer> layers;
unsigned changes = 0;

// A part set before the first screen has nowhere to go but a screen of its
// own: it is never lost, only unnamed.
ShownLayer& top() {
    if (layers.empty()) layers.push_back(ShownLayer{Shows::kFarewell, {}});
    return layers.back();
}

}  // namespace

void shows_screen(Shows what) {
    layers.assign(1, ShownLayer{what, {}});
    ++changes;
}

void shows_box(Shows what) {
    layers.push_back(ShownLayer{what, {}});
    ++changes;
}

void shows_close() {
    if (layers.size() <= 1) return;
    layers.pop_back();
    ++changes;
}

void shows_part(Part part, int index, const char* text, int column, int row, int current) {
    std::vector<ShownPart>& parts = top().parts;
    const auto same = [&](const ShownPart& p) { return p.part == part && p.index == index; };
    const auto found = std::find_if(parts.begin(), parts.end(), same);
    ShownPart now{part, index, text == nullptr ? "" : text, column, row, current != 0 ? 1 : 0};
    if (found == parts.end()) {
        parts.push_back(std::move(now));
    } else {
        if (found->text == now.text && found->column == column && found->row == row &&
            found->current == now.current)
            return;
        *found = std::move(now);
    }
    ++changes;
}

void shows_drop(Part part, int index) {
    std::vector<ShownPart>& parts = top().parts;
    const auto before = parts.size();
    std::erase_if(parts, [&](const ShownPart& p) { return p.part == part && p.index >= index; });
    if (parts.size() != before) ++changes;
}

const std::vector<ShownLayer>& meaning_layers() { return layers; }

unsigned meaning_changes() { return changes; }

void meaning_reset() {
    layers.clear();
    ++changes;
}
