// The key script with snapshot points, over the headless backend's hooks.
#include "tests/support/screen_script.h"

#include "platform/headless/headless.h"
#include "tests/support/keys.h"

ScreenScript& ScreenScript::type(const std::string& bytes) {
    keys_ += bytes;
    return *this;
}

ScreenScript& ScreenScript::press(KeyCode code) {
    keys_ += key(code);
    return *this;
}

ScreenScript& ScreenScript::shot(const std::string& name) {
    points_.emplace(keys_.size(), name);
    return *this;
}

void ScreenScript::feed() {
    headless_feed(keys_);
    shots_.clear();
    headless_on_read([this](size_t read) {
        const auto [first, last] = points_.equal_range(read);
        for (auto p = first; p != last; ++p) shots_[p->second] = headless_screen();
    });
}

const ScreenBytes& ScreenScript::screen(const std::string& name) const {
    static const ScreenBytes none;
    const auto found = shots_.find(name);
    return found == shots_.end() ? none : found->second;
}

int ScreenScript::taken(const std::string& name) const { return shots_.count(name) != 0 ? 1 : 0; }
