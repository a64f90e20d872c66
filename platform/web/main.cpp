// The reader in a web page: the system on the web backend. The page creates
// the module and hands it the payload; main runs the system until it leaves.
#include "codepage/codepage.h"
#include "flow/entry.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

int main() {
    if (web_payload_take() == 0) return 0;
    platform_shared_reset();
    // A manual in a code page this reader lacks is drawn in 437 rather than not at all.
    zoqdox_use_code_page();
    zoqdox_js_code_page(codepage_number());
    process_exit(zoqdox_main());
}
