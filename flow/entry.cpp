#include "flow/entry.h"

#include "document/document.h"
#include "flow/menu.h"
#include "mouse/mouse.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window.h"

namespace {

TextWindow* the_content_window = nullptr;
TextWindow* the_status_window = nullptr;

// Fills screen_window before the entry point runs: every window draws its
// edges through it.
struct ScreenWindowInitialiser {
    ScreenWindowInitialiser() { window_create(screen_window(), 0, 0, kScreenColumns, kScreenRows, kBlack, kBlue); }
};
const ScreenWindowInitialiser screen_window_initialiser;

}  // namespace

TextWindow* content_window() { return the_content_window; }

TextWindow* status_window() { return the_status_window; }

void entry_module_reset() {
    the_content_window = nullptr;
    the_status_window = nullptr;
}

int zoqdox_main() {
    con_set_cursor_shape(kCursorHidden);
    mouse_autodetect();
    the_content_window = window_create(nullptr, 0, 3, kScreenColumns, 22, kYellow, kBlue);
    the_status_window = window_create(nullptr, 0, 1, kScreenColumns, 1, kBlack, kLightGrey);
    init_document();
    main_menu();
    show_exit_screen();
    return 0;
}
