#include "program/autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace vintalo {
namespace {

TEST(AutostartTest, ExecArgumentsAreQuotedSoTheLauncherHandsThemOverWhole) {
    const struct {
        std::string text;
        std::string exec;
    } cases[] = {
        {"07:45", R"("07:45")"},
        {"01:15;07:45 now*", R"("01:15;07:45 now*")"},
        {"now!", R"("now!")"},
        {R"(a"b)", R"("a\\"b")"},
        {"$HOME `x`", R"("\\$HOME \\`x\\`")"},
        {R"(c:\d)", R"("c:\\\\d")"},
        {"50%", R"("50%%")"},
        {"/opt/my apps/vintalo_router", R"("/opt/my apps/vintalo_router")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopExecArgument(c.text), c.exec) << c.text;
    }
}

TEST(AutostartTest, WritesTheEntryThenRemovesIt) {
    test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const std::string file = config.file("autostart/vintalo.desktop");
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(configureAutostart("07:45;now", "/usr/bin/vintalo_router", out, err), 0);
    std::ifstream written(file);
    std::stringstream entry;
    entry << written.rdbuf();
    EXPECT_NE(entry.str().find("\nExec=\"/usr/bin/vintalo_router\" \"07:45;now\"\n"),
              std::string::npos)
        << entry.str();
    EXPECT_NE(out.str().find(file), std::string::npos) << out.str();

    out.str("");
    EXPECT_EQ(configureAutostart("off", "/usr/bin/vintalo_router", out, err), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NE(out.str().find("removed"), std::string::npos) << out.str();
    out.str("");
    EXPECT_EQ(configureAutostart("off", "/usr/bin/vintalo_router", out, err), 0);
    EXPECT_NE(out.str().find("was off"), std::string::npos) << out.str();

    EXPECT_EQ(configureAutostart("07:45\nExec=evil", "/usr/bin/vintalo_router", out, err), 64);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(err.str().find("line break") != std::string::npos) << err.str();
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vintalo
