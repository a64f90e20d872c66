// The reader in a web page: the system on the web backend. The page creates
// the module; main runs the system until it leaves.
#include "flow/entry.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/web/bridge.h"

int main() {
    platform_shared_reset();
    zoqdox_js_mouse_reset();
    process_exit(zoqdox_main());
}
