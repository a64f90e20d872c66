#include "flow/entry.h"

#include "codepage/codepage.h"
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

int zoqdox_use_code_page() {
    // Decimal digits, as the build or a stamp wrote them.
    int number = 0;
    for (size_t i = 0; i < builtin_code_page_length; ++i) {
        const unsigned char digit = builtin_code_page[i];
        if (digit < '0' || digit > '9' || number > 9999) return 0;
        number = number * 10 + (digit - '0');
    }
    return builtin_code_page_length > 0 ? codepage_use(number) : 0;
}
