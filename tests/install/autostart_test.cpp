#include "install/autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/hang_guard.h"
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
        {"07:45\t;now", R"("07:45\t;now")"},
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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "--autostart banana" wrote an entry that never came due; tabs, ESC and invalid UTF-8
// went in raw, which the format does not allow, and a line break in the program's path
// started a key of its own.
TEST(AutostartTest, RefusesWhatWouldNeverComeDueOrCannotStandInAnEntry) {
    test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const std::string file = config.file("autostart/vintalo.desktop");
    const std::string program = "/usr/bin/vintalo_router";
    const struct {
        std::string schedule;
        std::string executable;
        int code;
        const char* error;
    } cases[] = {
        {"banana", program, 64, "schedule entry \"banana\" cannot be read and will never come due"},
        {"07:45;25:99", program, 64, "schedule entry \"25:99\" cannot be read"},
        {"", program, 64, "holds no time of day"},
        {"*", program, 64, "holds no time of day"},
        {"07:45\x1b[2J", program, 64, "the schedule text holds a control character"},
        {"07:45\xff", program, 64, "the schedule text is not UTF-8 text"},
        {"07:45\xc3", program, 64, "the schedule text is not UTF-8 text"},
        {"07:45\xc0\xba", program, 64, "the schedule text is not UTF-8 text"},
        {"07:45\xed\xa0\x80", program, 64, "the schedule text is not UTF-8 text"},
        {"07:45\t;19:30", program, 64, "schedule entry \"07:45\t\" cannot be read"},
        {"07:45\rExec=evil", program, 64, "the schedule text holds a line break"},
        {"07:45", "/opt/x\nExec=evil/vintalo_router", 2, "the program's path holds a line break"},
        {"07:45", "/opt/\xfe/vintalo_router", 2, "the program's path is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const std::string what = ::testing::PrintToString(c.schedule + " " + c.executable);
        EXPECT_EQ(configureAutostart(c.schedule, c.executable, out, err), c.code) << what;
        EXPECT_NE(err.str().find(c.error), std::string::npos) << what << ": " << err.str();
        EXPECT_EQ(out.str(), "") << what;
        EXPECT_FALSE(std::filesystem::exists(file)) << what;
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(AutostartTest, EveryEntryItWritesIsValid) {
    if (std::system("command -v desktop-file-validate >/dev/null") != 0) {
        GTEST_SKIP() << "no desktop-file-validate";
    }
    test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const std::string file = config.file("autostart/vintalo.desktop");
    const struct {
        std::string schedule;
        std::string executable;
    } cases[] = {
        {"07:45;now*", "/usr/bin/vintalo_router"},
        {"07:45; 19:30", "/usr/bin/vintalo_router"},
        {"now!", "/home/joão/my apps/$x `y` \"z\"\\w%/vintalo_router"},
        {"03:00;now", "/opt/vintalo\t/vintalo_router"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(configureAutostart(c.schedule, c.executable, out, err), 0) << err.str();
        const std::string validate =
            "desktop-file-validate '" + file + "' >'" + config.file("report") + "' 2>&1";
        EXPECT_EQ(std::system(validate.c_str()), 0)
            << c.executable << "\n"
            << readFile(file) << readFile(config.file("report"));
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(AutostartTest, TryExecNamesTheProgramAsAStringValue) {
    const struct {
        std::string path;
        std::string value;
    } cases[] = {
        {"/usr/bin/vintalo_router", "/usr/bin/vintalo_router"},
        {"/opt/my apps/$x `y` \"z\"%/vintalo_router", "/opt/my apps/$x `y` \"z\"%/vintalo_router"},
        {R"(/opt/a\b/vintalo_router)", R"(/opt/a\\b/vintalo_router)"},
        {"/opt/vintalo\t/vintalo_router", R"(/opt/vintalo\t/vintalo_router)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopStringValue(c.path), c.value) << c.path;
        const std::string entry = autostartEntry(c.path, "07:45");
        EXPECT_NE(entry.find("\nTryExec=" + c.value + "\n"), std::string::npos) << entry;
    }
}

// Removing the program left an entry whose Exec= names nothing: systemd's autostart
// generator (and the desktops) complained of it at every login. With TryExec= the entry
// is passed by quietly once the program is gone.
TEST(AutostartTest, ALauncherPassesTheEntryByQuietlyOnceTheProgramIsRemoved) {
    const std::string generator =
        "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator";
    if (!std::filesystem::exists(generator)) {
        GTEST_SKIP() << "no systemd-xdg-autostart-generator";
    }
    test::TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    std::filesystem::create_directories(dir.file("my apps"));
    const std::string program = dir.file("my apps/vintalo_router");
    std::filesystem::copy_file("/bin/true", program);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(configureAutostart("07:45", program, out, err), 0) << err.str();

    // The generator's units for the entries of XDG_CONFIG_HOME alone, and what it said.
    const auto generate = [&] {
        std::filesystem::remove_all(dir.file("units"));
        std::filesystem::create_directories(dir.file("units"));
        const std::string command =
            "XDG_CONFIG_DIRS=/nonexistent XDG_DATA_DIRS=/nonexistent "
            "SYSTEMD_LOG_TARGET=console '" +
            generator + "' '" + dir.file("units") + "' '" + dir.file("units") + "' '" +
            dir.file("units") + "' >'" + dir.file("said") + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir.file("said"));
        return std::filesystem::exists(dir.file("units/app-vintalo@autostart.service"));
    };
    EXPECT_TRUE(generate()) << readFile(dir.file("said"));
    std::filesystem::remove(program);
    EXPECT_FALSE(generate());
    EXPECT_EQ(readFile(dir.file("said")), "");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(AutostartTest, ALinkOrAFifoInThePlaceOfTheEntryIsReplacedNeverWrittenThrough) {
    const test::HangGuard guard;
    test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    std::filesystem::create_directories(config.file("autostart"));
    const std::string victim = config.write("victim", "keep me\n");
    const AutostartTarget target{config.file("autostart/vintalo-1234.desktop"),
                                 "/usr/bin/vintalo_router", std::string("/scripts/r.txt")};
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
    } plants[] = {
        {"a link", [&](const std::string& path) { std::filesystem::create_symlink(victim, path); }},
        {"a FIFO", [&](const std::string& path) { ASSERT_TRUE(test::makeFifo(path)); }},
    };
    const struct {
        const char* name;
        std::string file;
        std::function<bool()> write;
    } writers[] = {
        {"--autostart", config.file("autostart/vintalo.desktop"),
         [] {
             std::ostringstream out;
             std::ostringstream err;
             return configureAutostart("07:45", "/usr/bin/vintalo_router", out, err) == 0;
         }},
        {"a kept schedule", target.file, [&] { return writeAutostart(target, "07:45").empty(); }},
    };
    for (const auto& writer : writers) {
        for (const auto& plant : plants) {
            SCOPED_TRACE(std::string(writer.name) + ", " + plant.name);
            std::filesystem::remove(writer.file);
            plant.plant(writer.file);
            ASSERT_TRUE(writer.write());
            EXPECT_EQ(readFile(victim), "keep me\n");
            EXPECT_FALSE(std::filesystem::is_symlink(writer.file));
            EXPECT_NE(readFile(writer.file).find("\"07:45\""), std::string::npos);
        }
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vintalo
