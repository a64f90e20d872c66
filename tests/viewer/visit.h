// One visit to the viewer inside a whole run of the program on the headless
// backend: the menu's Enter opens the viewer, the given keys are typed in it,
// Esc closes it, Esc leaves the menu and a last key ends the closing screen.
// The screen and top_line are recorded whenever the program reads a key.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/golden.h"
#include "tests/support/keys.h"
#include "tests/support/screen_cells.h"
#include "tests/support/system.h"
#include "viewer/viewer.h"

struct Visit {
    ScreenBytes menu;        // as the menu waited for the Enter that opened the viewer
    ScreenBytes menu_again;  // as the menu waited again after the viewer returned
    // Indexed by the number of viewer key bytes read so far: 0 is the
    // viewer waiting for its first key, keys.size() for its closing Esc.
    std::map<size_t, ScreenBytes> screen;
    std::map<size_t, int16_t> top_line;
    RunResult run;
    int bells = 0;

    const ScreenBytes& last() const { return screen.rbegin()->second; }
    int16_t last_top_line() const { return top_line.rbegin()->second; }
};

// setup runs before the program starts (to script the mouse driver, say);
// before_enter runs (and may change the screen) before the menu's Enter is
// read; at(n) runs before the viewer reads its key byte n.
struct VisitHooks {
    std::function<void()> setup;
    std::function<void()> before_enter;
    std::function<void(size_t)> at;
};

inline Visit visit_viewer(const std::string& manual, const std::string& keys, const VisitHooks& hooks = {}) {
    fresh_system(manual);
    if (hooks.setup) hooks.setup();
    Visit visit;
    headless_feed("\r" + keys + "\x1b\x1b" + "x");
    headless_on_read([&](size_t read) {
        if (read == 0) {
            if (hooks.before_enter) hooks.before_enter();
            visit.menu = headless_screen();
        } else if (read <= keys.size() + 1) {
            if (hooks.at) hooks.at(read - 1);
            visit.screen[read - 1] = headless_screen();
            visit.top_line[read - 1] = viewer_top_line();
        } else if (read == keys.size() + 2) {
            visit.menu_again = headless_screen();
        }
    });
    visit.run = run_program();
    headless_on_read({});
    visit.bells = headless_bells();
    return visit;
}

// A document line as the viewer shows it: padded with blanks to 80 columns.
inline std::string padded(const std::string& line) { return line + std::string(80 - line.size(), ' '); }
