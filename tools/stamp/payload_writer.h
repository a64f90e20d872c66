// A reader's payload written from named blobs, in the format the reader
// takes (platform/payload.h describes it; the tests read what this writes).
#pragma once

#include <string>
#include <vector>

struct PayloadBlob {
    std::string name;  // 1 to 15 bytes
    std::string bytes;
};

// The payload of blobs, in their order. A name that is empty, longer than
// 15 bytes or given twice is a fault of the caller: 1, or 0 with why.
int payload_write(const std::vector<PayloadBlob>& blobs, std::string& payload, std::string& why);

// The bytes up to and with the first zero after the last nonzero byte: the
// document image is mostly zero fill, which its reader gives back.
std::string payload_cut_zero_fill(std::string bytes);
