// Every scenario of this folder that the headless backend runs: the run
// goes to the script's end, each golden and message point shows its golden
// screen, the exit status is the script's and the final screen its golden.
#include <gtest/gtest.h>

#include <filesystem>

#include "codepage/codepage.h"
#include "tests/support/golden.h"
#include "tests/support/scenario_names.h"
#include "tests/support/scenario_run.h"

namespace {

class Scenarios : public ::testing::TestWithParam<std::string> {
protected:
    // A run may write files (the export): each in a directory of its own.
    void SetUp() override {
        char pattern[] = "/tmp/zoqdox-scenario.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::filesystem::path dir_, previous_;
};

}  // namespace

TEST_P(Scenarios, RunToTheirEndShowingTheirGoldenScreens) {
    const ScenarioRun run = scenario_run_named(GetParam());
    ASSERT_EQ(run.error, "");
    for (const auto& [step, screen] : run.points) {
        if (step.verb == "shot")
            continue;  // the headless backend's screen is the one the other faces must show
        SCOPED_TRACE(GetParam() + ".keys line " + std::to_string(step.line));
        EXPECT_TRUE(golden_screen_matches(step.arg, screen));
    }
    codepage_reset();
}

INSTANTIATE_TEST_SUITE_P(Headless, Scenarios, ::testing::ValuesIn(scenario_names("headless")),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// The faces that run a script are named; one that names no face is a typo
// that would silently drop it everywhere.
TEST(ScenarioScripts, NameOnlyKnownFacesAndManuals) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZOQDOX_SOURCE_DIR) /
                                                                 "tests" / "scenarios")) {
        if (entry.path().extension() != ".keys") continue;
        SCOPED_TRACE(entry.path().filename().string());
        Scenario scenario;
        std::string error;
        ASSERT_EQ(scenario_read(entry.path().string(), scenario, error), 1) << error;
        for (const std::string& face : scenario.faces)
            EXPECT_TRUE(face == "headless" || face == "terminal" || face == "web" || face == "windows")
                << face;
        EXPECT_EQ(codepage_known(scenario.code_page), 1) << scenario.code_page;
        EXPECT_TRUE(scenario.manual == "builtin" ||
                    std::filesystem::exists(std::filesystem::path(ZOQDOX_SOURCE_DIR) / "tests" / "scenarios" /
                                            "manuals" / (scenario.manual + ".txt")))
            << scenario.manual;
    }
}
