// Which image init_document reads: the one compiled into the program, unless
// a test has put another in its place. No part of the system calls this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/image_format.h"

// image: its first stored bytes, valid while in use; the image's bytes past
// them are zero fill and need not be there. stored must reach at least the
// first zero after the image's last nonzero byte. nullptr = the built-in one.
void document_use_image(const uint8_t* image, size_t stored = kDocumentImageSize);
