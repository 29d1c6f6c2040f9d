#include "cli/program_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "process/script_location.h"
#include "process/stop_signal.h"
#include "support/core_application.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class ProgramRootTest : public ::testing::Test {
  protected:
    ProgramRootTest() {
        test::coreApplication();
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", home.file("state").c_str(), 1);
    }
    ~ProgramRootTest() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_STATE_HOME");
    }

    // The application object of the tests is there already.
    static std::unique_ptr<QCoreApplication> noApplication() { return nullptr; }

    test::TempDir runtime;
    test::TempDir home;
    test::TempDir scripts;
    std::string script = scripts.write("vintalo_router.txt", "pausa 0\n");
};

// Both front ends take their parts from the root: the schedule the line gave, the watch
// of its probes (none without), the text of a missing script as --script named it.
TEST_F(ProgramRootTest, BuildsThePartsOfARunFromTheLineOnce) {
    const struct {
        std::vector<std::string> args;
        bool watching;
        bool scriptGiven;
    } cases[] = {
        {{"03:00", "--script", script}, false, true},
        {{"--watch", "tcp://127.0.0.1:9", "03:00"}, true, false},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        ASSERT_EQ(line.error, "");
        ProgramRoot root(line, script, FrontEnd::Headless);
        ASSERT_FALSE(root.endsHere());
        EXPECT_EQ(root.startSchedule(), std::optional<std::string>("03:00"));
        root.build(noApplication);
        EXPECT_EQ(root.watch() != nullptr, c.watching);
        EXPECT_FALSE(root.stopSignal().requested());
        EXPECT_EQ(root.scriptPath(), script);
        EXPECT_EQ(root.missingScriptMessage(),
                  missingScriptMessage(script, c.scriptGiven, executableDirectory()));
        EXPECT_THROW(root.build(noApplication), std::logic_error);
    }
}

// A schedule text that can never come due is refused before anything is built.
TEST_F(ProgramRootTest, ARefusedStartEndsBeforeAnythingIsBuilt) {
    const CommandLine line = parseCommandLine({"25:00"});
    ProgramRoot root(line, script, FrontEnd::Headless);
    EXPECT_TRUE(root.endsHere());
    EXPECT_EQ(root.exitCode(), 64);
    EXPECT_THROW(root.build(noApplication), std::logic_error);
}

}  // namespace
}  // namespace vintalo
