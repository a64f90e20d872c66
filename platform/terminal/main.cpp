// The reader: the system on the terminal backend.
#include <unistd.h>

#include <cstdio>

#include "flow/entry.h"
#include "platform/platform.h"
#include "platform/terminal/backend.h"

int main() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fputs("zoqdox: standard input and output must be a terminal\n", stderr);
        return 1;
    }
    if (terminal_start() == 0) return 1;
    process_exit(zoqdox_main());
}
