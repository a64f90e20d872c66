#include "flow/reset.h"

#include "document/document.h"
#include "flow/menu.h"
#include "mouse/mouse.h"
#include "screen/editor.h"
#include "screen/window.h"
#include "screen/window_text.h"
#include "search/dialog.h"
#include "viewer/viewer.h"

void zoqdox_reset() {
    window_module_reset();
    text_module_reset();
    editor_module_reset();
    keys_module_reset();
    viewer_windows_reset();
    document_module_reset();
    mouse_module_reset();
    menu_module_reset();
    viewer_module_reset();
    search_module_reset();
}
