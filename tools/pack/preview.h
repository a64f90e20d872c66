// A preview of the menu written for the author to look at: the BIN as is,
// or, for a name ending in .png, drawn by ansilove (run from PATH) from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 1, or 0 with why (the file cannot be written, ansilove is not there or
// failed).
int preview_write(const std::string& path, const std::vector<uint8_t>& bin, std::string& why);
