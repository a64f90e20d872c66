// The reader in a web page: the system on the web backend. The page creates
// the module; main runs the system until it leaves.
#include "flow/entry.h"
#include "platform/platform.h"
#include "platform/shared.h"

int main() {
    platform_shared_reset();
    process_exit(zoqdox_main());
}
