// The reader's payload: what an author's build or zoqdox-make put into a
// prebuilt reader after it was linked, so that one program serves every
// manual. A list of named blobs ("image", "menu", "closing", "identity", and
// any later one), each found by name, so that a new blob needs no new format:
//
//   0   8 bytes  "ZOQDOXP1"
//   8   u32      the payload's size in bytes, this header and the checksum too
//   12  u32      the number of blobs
//   16  per blob, 24 bytes: its name (16 bytes, NUL-padded), u32 offset from
//       the payload's start (a multiple of 16), u32 size
//   ... the blobs, each at its offset
//   end u32      CRC-32 (the zlib one) of every byte before it
//
// Numbers are little-endian. The identity blob holds NAME NUL VALUE NUL
// pairs. Each backend finds its payload where its program format keeps it
// (platform/README.md) and hands it here before anything else runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes stay where they are for the whole run: the blobs are read in
// place. Checks the frame, the checksum and that the blobs the system needs
// are there, then fills builtin_data.h and identity.h. 1, or 0 with why
// ("cut short", "its checksum does not match") and nothing filled.
int payload_take(const uint8_t* bytes, size_t size, std::string& why);
// The same for a backend that has checked the checksum itself, reading the
// bytes in pieces, so that taking them reads only the directory.
int payload_take_checked(const uint8_t* bytes, size_t size, std::string& why);

// The blob called name in the payload taken, or 0 when there is none.
int payload_blob(const char* name, const uint8_t** data, size_t* size);

// The CRC-32 of size bytes, continued from crc (0 to start).
uint32_t payload_crc(uint32_t crc, const uint8_t* bytes, size_t size);

// The payload's checks without the checksum, over its header alone: the
// size the header gives, or 0 when the header is not a payload's. For a
// backend that reads its payload in pieces.
size_t payload_declared_size(const uint8_t* header, size_t available);

// The one line (with its line end) a reader writes on standard error when
// its payload cannot be taken, program naming it (its file's name); then it
// ends with the fatal status.
std::string payload_refusal(const char* program, const std::string& why);
constexpr int kPayloadRefusedStatus = 255;

// Forgets the payload taken, for tests.
void payload_module_reset();
