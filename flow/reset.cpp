#include "flow/reset.h"

#include "flow/entry.h"
#include "flow/menu.h"
#include "mouse/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

void zoqdox_reset() {
    window_module_reset();
    text_module_reset();
    entry_module_reset();
    mouse_module_reset();
    menu_module_reset();
}
