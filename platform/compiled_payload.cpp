// A payload compiled into the program as an array (builtin_payload.h,
// written by zoqdox-embed), taken before main: for the programs that are no
// prebuilt reader to stamp (the tests, the benchmarks, the fuzz targets).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builtin_payload.h"
#include "platform/payload.h"

namespace {

int take_compiled_payload() {
    std::string why;
    if (payload_take(builtin_payload, builtin_payload_length, why) == 1) return 1;
    std::fputs(payload_refusal("zoqdox", why).c_str(), stderr);
    std::exit(kPayloadRefusedStatus);
}

const int taken = take_compiled_payload();

}  // namespace
