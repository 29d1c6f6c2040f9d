#include "process/script_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "script/script_runner.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

// An installed program (bin/ with share/doc/vintalo/ beside it) and one run from its build
// folder, each with its own configuration folder and no script anywhere.
class ScriptLocationTest : public ::testing::Test {
  protected:
    ScriptLocationTest() {
        std::filesystem::create_directories(root.file("usr/bin"));
        std::filesystem::create_directories(root.file("usr/share/doc/vintalo"));
        root.write("usr/share/doc/vintalo/vintalo_router.txt", "pausa 0\n");
        std::filesystem::create_directories(root.file("build"));
        ::setenv("XDG_CONFIG_HOME", root.file("config").c_str(), 1);
    }
    ~ScriptLocationTest() override { ::unsetenv("XDG_CONFIG_HOME"); }

    test::TempDir root;
    const std::string installed = root.file("usr/bin");
    const std::string built = root.file("build");
    const std::string configured = root.file("config/vintalo/vintalo_router.txt");
    const std::string example = root.file("usr/share/doc/vintalo/vintalo_router.txt");
};

// An installed program named /usr/bin/vintalo_router.txt, where its user can put nothing,
// and said so in English with a Portuguese hint in the same sentence.
TEST_F(ScriptLocationTest, AMissingScriptIsNamedWhereTheUserIsToPutIt) {
    EXPECT_EQ(locateScript(installed), configured);
    EXPECT_EQ(missingScriptNote(configured, false, installed),
              ", nor beside the program at " + installed + "/vintalo_router.txt" +
                  "; start from the example " + example);
    EXPECT_EQ(missingScriptHint(installed), "It is also looked for at " + configured +
                                                ". There is an example at " + example + ".");

    EXPECT_EQ(locateScript(built), built + "/vintalo_router.txt");
    EXPECT_EQ(missingScriptNote(built + "/vintalo_router.txt", false, built),
              ", nor in the configuration folder at " + configured);
    EXPECT_EQ(missingScriptHint(built), "It is also looked for at " + configured + ".");

    // A path of the user's own (--script) was the only place looked at.
    EXPECT_EQ(missingScriptNote(root.file("mine.txt"), true, built), "");
}

// "vintalo_router 'now!' --script ~/nope.txt" showed a box naming vintalo_router.txt beside
// the executable and the configuration folder, never nope.txt. A script the user named is
// the one named, even where it is one of the places the program looks by itself.
TEST_F(ScriptLocationTest, AMissingScriptGivenByScriptIsTheOneNamed) {
    const std::string nope = root.file("home/nope.txt");
    const std::string beside = built + "/vintalo_router.txt";
    const struct {
        std::string path;
        bool given;
        std::string directory;
        std::string message;
        std::string note;
    } cases[] = {
        {nope, true, built, "Could not find the script file " + nope + " (given by --script).", ""},
        {nope, true, installed,
         "Could not find the script file " + nope +
             " (given by --script). There is an example at " + example + ".",
         "; start from the example " + example},
        {beside, true, built, "Could not find the script file " + beside + " (given by --script).",
         ""},
        {configured, true, installed,
         "Could not find the script file " + configured +
             " (given by --script). There is an example at " + example + ".",
         "; start from the example " + example},
        // Found by the program itself: the message as it always was, with where else it looks.
        {beside, false, built,
         std::string(kMissingScriptMessage) + " It is also looked for at " + configured + ".",
         ", nor in the configuration folder at " + configured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.given ? " given" : " found"));
        EXPECT_EQ(missingScriptMessage(c.path, c.given, c.directory), c.message);
        EXPECT_EQ(missingScriptNote(c.path, c.given, c.directory), c.note);
    }
}

TEST_F(ScriptLocationTest, AScriptBesideTheProgramComesFirstThenTheConfiguredOne) {
    std::filesystem::create_directories(root.file("config/vintalo"));
    root.write("config/vintalo/vintalo_router.txt", "pausa 0\n");
    EXPECT_EQ(locateScript(installed), configured);
    EXPECT_EQ(locateScript(built), configured);
    root.write("build/vintalo_router.txt", "pausa 0\n");
    EXPECT_EQ(locateScript(built), built + "/vintalo_router.txt");
}

}  // namespace
}  // namespace vintalo
