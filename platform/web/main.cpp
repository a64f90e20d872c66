// The reader in a web page: the system on the web backend. The page creates
// the module and hands it the payload; main runs the system until it leaves.
#include "flow/entry.h"
#include "platform/platform.h"
#include "platform/shared.h"
#include "platform/web/web.h"

int main() {
    if (web_payload_take() == 0) return 0;
    platform_shared_reset();
    process_exit(zoqdox_main());
}
