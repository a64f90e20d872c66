// The built-in menu picture (data/menu.screen) as the packer reads it, for
// the tests of what the tools do with a menu.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tools/pack/source_reader.h"

inline Picture stored_menu() {
    std::ifstream in(std::string(ZOQDOX_SOURCE_DIR) + "/data/menu.screen", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    Picture picture;
    PackDiagnostic fault;
    EXPECT_TRUE(source_read(text, picture, fault)) << fault.message;
    return picture;
}
