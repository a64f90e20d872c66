// The pictures in docs/screens/ are drawn from golden screens by
// scripts/render-screens.sh, which records the digest of each golden file in
// docs/screens/SOURCES. A golden screen that changed without its picture
// being drawn again fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/golden.h"

namespace {

const std::filesystem::path kScreens = std::filesystem::path(ZOQDOX_SOURCE_DIR) / "docs" / "screens";

std::map<std::string, std::string> recorded_sources() {
    std::map<std::string, std::string> sources;
    std::ifstream in(kScreens / "SOURCES");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, digest;
        fields >> name >> digest;
        sources[name] = digest;
    }
    return sources;
}

}  // namespace

TEST(Pictures, EachWasDrawnFromTheGoldenScreenAsItIsNow) {
    const auto sources = recorded_sources();
    ASSERT_FALSE(sources.empty()) << "docs/screens/SOURCES lists no picture";
    for (const auto& [name, digest] : sources) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::exists(kScreens / (name + ".png")));
        EXPECT_EQ(golden_file_digest(name), digest)
            << "tests/golden/" << name << ".golden changed: run scripts/render-screens.sh " << name;
    }
}

TEST(Pictures, EveryPictureHasItsSource) {
    const auto sources = recorded_sources();
    for (const auto& entry : std::filesystem::directory_iterator(kScreens)) {
        if (entry.path().extension() != ".png") continue;
        EXPECT_EQ(sources.count(entry.path().stem().string()), 1u) << entry.path().filename();
    }
}
