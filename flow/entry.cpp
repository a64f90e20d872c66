#include "flow/entry.h"

#include "document/document.h"
#include "flow/menu.h"
#include "mouse/mouse.h"
#include "output/export.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window.h"
#include "viewer/viewer.h"

namespace {

// Fills screen_window before the entry point runs: every window draws its
// edges through it.
struct ScreenWindowInitialiser {
    ScreenWindowInitialiser() {
        window_create(screen_window(), 0, 0, kScreenColumns, kScreenRows, kBlack, kBlue);
    }
};
const ScreenWindowInitialiser screen_window_initialiser;

}  // namespace

int zoqdox_main() {
    con_set_cursor_shape(kCursorHidden);
    mouse_autodetect();
    viewer_create_windows();
    init_document();
    main_menu();
    show_exit_screen();
    return 0;
}

int zoqdox_export(int file) {
    init_document();
    return export_to_handle(file);
}
