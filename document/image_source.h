// Which image init_document reads: the one compiled into the program, unless
// a test has put another in its place. No part of the system calls this.
#pragma once

#include <cstdint>

// image: 300 000 bytes that stay valid while in use; nullptr = the built-in one.
void document_use_image(const uint8_t* image);
