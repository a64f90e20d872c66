// The viewer's loop: it keeps the figure read up to date, reads a key and
// acts on it through a table of keys, each with the guard that keeps top_line
// in range. The screen it was entered on waits meanwhile in the second video
// page, which nothing else uses.
#include "viewer/viewer.h"

#include "output/print.h"
#include "platform/platform.h"
#include "screen/window.h"
#include "search/dialog.h"
#include "search/mode.h"

namespace {

struct ViewerKey {
    KeyCode key;
    int (*acts)();  // the guard: 1 when the action may run
    void (*action)();
};

int always() { return 1; }

// The status bar and the page after a search, which leaves both to us; the
// redraw also takes away its highlighting.
void search_then_redraw() {
    viewer_set_top_line(search_mode(content_window(), status_window(), viewer_top_line()));
    viewer_write_status();
    draw_page(viewer_top_line());
}

constexpr ViewerKey kKeys[] = {
    {kKeyF1, always, search_then_redraw},        {kKeyF2, always, print_document},
    {kKeyHome, viewer_can_go_back, viewer_home}, {kKeyUp, viewer_can_go_back, line_up},
    {kKeyPgUp, viewer_can_go_back, page_up},     {kKeyEnd, viewer_can_go_on, viewer_end},
    {kKeyDown, viewer_can_go_on, line_down},     {kKeyPgDn, viewer_can_go_on, page_down},
};

// The keys the table and Esc give a meaning, as the platform is told them:
// a table key by its extended scan code only. A typed character of the
// same code (159 is ƒ in code page 437 and Я in 866) is a letter, not F1.
void announce_keys() {
    uint8_t ordinary[kKeyBitsBytes] = {};
    uint8_t extended[kKeyBitsBytes] = {};
    const auto set = [](uint8_t* bits, int code) {
        if (code > 0 && code < 256) bits[code / 8] = static_cast<uint8_t>(bits[code / 8] | (1 << (code % 8)));
    };
    set(ordinary, kKeyEsc);
    for (const ViewerKey& k : kKeys) set(extended, k.key - kExtendedKeyBase);
    kbd_reads(ordinary, extended);
}

// Keys without a meaning, and keys whose guard fails, do nothing at all.
void act_on(KeyCode key) {
    if (viewer_key_was_typed() != 0) return;
    for (const ViewerKey& k : kKeys)
        if (k.key == key && k.acts() == 1) k.action();
}

}  // namespace

void save_screen() { vmem_copy(kVideoPage1, kVideoPage0, kScreenBytes); }

void restore_screen() { vmem_copy(kVideoPage0, kVideoPage1, kScreenBytes); }

void run_viewer() {
    search_forget();
    save_screen();
    viewer_set_top_line(0);
    // Without saving: the whole screen is saved already.
    window_open(status_window(), 0);
    shows_screen(Shows::kPage);
    viewer_write_status();
    draw_page(viewer_top_line());
    KeyCode key = 0;
    do {
        show_percent_read(viewer_percent_read());
        viewer_tell_page();
        announce_keys();
        key = viewer_read_key();
        act_on(key);
    } while (key != kKeyEsc);
    restore_screen();
}
