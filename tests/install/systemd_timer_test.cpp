#include "install/systemd_timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "install/systemd_unit_text.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SystemdUnitTextTest, ArgumentsAreQuotedAsSystemdUnquotesThem) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"/home/ana/vintalo_router.txt", R"("/home/ana/vintalo_router.txt")"},
        {"/my scripts/a.txt", R"("/my scripts/a.txt")"},
        {"/50%/x", R"("/50%%/x")"},
        {"/$HOME/${X}", R"("/$$HOME/$${X}")"},
        {R"(/a"b\c)", R"("/a\"b\\c")"},
        {"/it's", R"("/it's")"},
        {"/olá/ligação.txt", R"("/olá/ligação.txt")"},
        {"now!", R"("now!")"},
        {";", R"(";")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unitExecArgument(c.text).value_or("(none)"), c.quoted) << c.text;
    }
    for (const std::string& bad :
         {std::string("/a\nExecStart=/bin/evil"), std::string("/a\rb"), std::string("/a\tb"),
          std::string("/a\x7f"), std::string("/a\xff"), std::string("/a\xc3"),
          std::string("/\xed\xa0\x80"), std::string("/\xc0\xaf"), std::string("/a\0b", 4)}) {
        EXPECT_FALSE(unitExecArgument(bad)) << bad;
        EXPECT_FALSE(unitValue(bad)) << bad;
    }
    EXPECT_EQ(*unitValue("/100% sure"), "/100%% sure");
}

TEST(SystemdUnitTextTest, TheProgramPathIsAbsoluteAndFreeOfWhatSystemdRefusesThere) {
    EXPECT_EQ(*unitExecProgram("/usr/bin/vintalo_router"), R"("/usr/bin/vintalo_router")");
    // No "$" expansion happens in the program's path, so "$" stays single.
    EXPECT_EQ(*unitExecProgram("/opt/my apps/50%$/vintalo_router"),
              R"("/opt/my apps/50%%$/vintalo_router")");
    for (const char* bad :
         {"vintalo_router", "./vintalo_router", "", "/a\"b", "/a'b", "/a\\b", "/a\nb"}) {
        EXPECT_FALSE(unitExecProgram(bad)) << bad;
    }
}

TEST(SystemdTimerTest, EachReadableEntryBecomesOneCalendarLine) {
    const RegionalTimeFormat format;
    const TimerCalendar calendar =
        timerCalendarLines("now*03:00;7:45:30.250; 19:05 ;xx;3:00:00;12 pm;;", format);
    EXPECT_THAT(calendar.calendars, ElementsAre("*-*-* 03:00:00", "*-*-* 07:45:30.250",
                                                "*-*-* 19:05:00", "*-*-* 12:00:00"));
    EXPECT_THAT(calendar.unreadable, ElementsAre("xx", ""));

    RegionalTimeFormat dotted;
    dotted.timeSeparator = ".";
    dotted.decimalSeparator = ",";
    EXPECT_THAT(timerCalendarLines("7.45 pm;23.59.59,999", dotted).calendars,
                ElementsAre("*-*-* 19:45:00", "*-*-* 23:59:59.999"));
    EXPECT_THAT(timerCalendarLines("now!", format).calendars, IsEmpty());
}

TEST(SystemdTimerTest, TheNameComesFromTheScriptsPathAlone) {
    EXPECT_EQ(timerUnitName("/home/ana/.config/vintalo/vintalo_router.txt"), "vintalo-6a34ca33");
    EXPECT_NE(timerUnitName("/home/ana/a.txt"), timerUnitName("/home/ana/b.txt"));
}

TEST(SystemdTimerTest, TheUnitsRunTheScriptHeadlessAtTheScheduledTimes) {
    const TimerUnitsResult result =
        timerUnits("03:00;15:30", {}, "/usr/bin/vintalo_router", "/home/ana/r.txt");
    ASSERT_TRUE(result.units) << result.error;
    const TimerUnits& units = *result.units;
    EXPECT_EQ(units.name, timerUnitName("/home/ana/r.txt"));
    EXPECT_THAT(units.timer, HasSubstr("\n[Timer]\nOnCalendar=*-*-* 03:00:00\nOnCalendar=*-*-* "
                                       "15:30:00\nPersistent=true\n"));
    EXPECT_THAT(units.timer, HasSubstr("\nUnit=" + units.name + ".service\n"));
    EXPECT_THAT(units.timer, HasSubstr("\n[Install]\nWantedBy=timers.target\n"));
    EXPECT_THAT(units.service, HasSubstr("\n[Service]\nType=oneshot\nExecStart=\"/usr/bin/"
                                         "vintalo_router\" --headless \"now!\" --script "
                                         "\"/home/ana/r.txt\"\n"));
    EXPECT_THAT(units.service, Not(HasSubstr("Restart")));
    EXPECT_THAT(units.service, Not(HasSubstr("[Install]")));

    const TimerUnitsResult none = timerUnits("now!;xx", {}, "/usr/bin/vintalo_router", "/r.txt");
    EXPECT_FALSE(none.units);
    EXPECT_THAT(none.error, HasSubstr("no schedule entry can be read"));
    EXPECT_FALSE(timerUnits("03:00", {}, "/usr/bin/vintalo_router", "/r\n.txt").units);
    EXPECT_FALSE(timerUnits("03:00", {}, "vintalo_router", "/r.txt").units);
}

// Where the units go, and a runtime folder for systemd-analyze's own user manager.
class TimerFilesTest : public ::testing::Test {
  protected:
    TimerFilesTest() {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        script = scripts.write("vintalo_router.txt", "pausa 1\n");
    }
    ~TimerFilesTest() override { ::unsetenv("XDG_CONFIG_HOME"); }

    std::string unitDirectory() const { return config.path() + "/systemd/user"; }

    int configure(const std::string& argument, const std::string& scriptPath,
                  const std::string& executable = "/bin/true") {
        out.str("");
        err.str("");
        return configureTimer(argument, scriptPath, executable, {}, out, err);
    }

    // Runs `systemd-analyze verify --user` on the files; nothing when it cannot run here.
    std::optional<std::pair<int, std::string>> verify(const std::vector<std::string>& files) {
        std::string command =
            "XDG_RUNTIME_DIR='" + runtime.path() + "' systemd-analyze verify --user --man=no";
        for (const std::string& file : files) {
            command += " '" + file + "'";
        }
        FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr) {
            return std::nullopt;
        }
        std::string output;
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
            output.append(chunk, n);
        }
        const int status = ::pclose(pipe);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 127 ||
            output.find("Failed to initialize manager") != std::string::npos ||
            output.find("Failed to lookup RuntimeDirectory") != std::string::npos) {
            return std::nullopt;
        }
        return std::pair{WEXITSTATUS(status), output};
    }

    test::TempDir config;
    test::TempDir scripts;
    test::TempDir runtime;
    std::string script;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(TimerFilesTest, WritesAPairThatSystemdAcceptsAndOffLeavesNothing) {
    ASSERT_EQ(configure("03:00;15:30:10;now", script), 0) << err.str();
    const std::string name = timerUnitName(std::filesystem::canonical(script).string());
    const std::string timer = unitDirectory() + "/" + name + ".timer";
    const std::string service = unitDirectory() + "/" + name + ".service";
    EXPECT_THAT(readFile(timer), HasSubstr("OnCalendar=*-*-* 03:00:00\n"));
    EXPECT_THAT(readFile(timer), HasSubstr("OnCalendar=*-*-* 15:30:10\n"));
    EXPECT_THAT(out.str(), HasSubstr("wrote " + timer));
    EXPECT_THAT(out.str(), HasSubstr("wrote " + service));
    EXPECT_THAT(out.str(), HasSubstr("systemctl --user daemon-reload && systemctl --user enable "
                                     "--now " +
                                     name + ".timer\n"));

    const auto verified = verify({timer, service});
    if (verified) {
        EXPECT_EQ(verified->first, 0) << verified->second;
    }

    // What "systemctl --user enable" adds goes as well.
    std::filesystem::create_directories(unitDirectory() + "/timers.target.wants");
    std::filesystem::create_symlink(timer,
                                    unitDirectory() + "/timers.target.wants/" + name + ".timer");
    ASSERT_EQ(configure("off", script), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("removed " + timer));
    EXPECT_THAT(out.str(), HasSubstr("systemctl --user stop " + name + ".timer"));
    EXPECT_TRUE(std::filesystem::is_empty(unitDirectory() + "/timers.target.wants"));
    for (const auto& entry : std::filesystem::directory_iterator(unitDirectory())) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
    ASSERT_EQ(configure("off", script), 0);
    EXPECT_THAT(out.str(), HasSubstr("there was no timer"));
    if (!verified) {
        GTEST_SKIP() << "systemd-analyze verify cannot run here; the units were not verified";
    }
}

TEST_F(TimerFilesTest, PathsWithBlanksQuotesPercentAndDollarSurviveTheUnitSyntax) {
    // A program path with what systemd allows there, a script path with the rest.
    const std::string bin = scripts.path() + "/my bin 50%$x";
    std::filesystem::create_directories(bin);
    const std::string program = bin + "/vintalo router";
    std::filesystem::create_symlink("/bin/true", program);
    const std::string oddScript = scripts.write("it's \"a\" \\ 100% $HOME.txt", "pausa 1\n");

    ASSERT_EQ(configure("03:00", oddScript, program), 0) << err.str();
    const std::string name = timerUnitName(std::filesystem::canonical(oddScript).string());
    const std::string service = unitDirectory() + "/" + name + ".service";
    EXPECT_THAT(readFile(service),
                HasSubstr("ExecStart=\"" + bin.substr(0, bin.size() - 3) +
                          "%%$x/vintalo router\" --headless \"now!\" --script \"" + scripts.path() +
                          "/it's \\\"a\\\" \\\\ 100%% $$HOME.txt\"\n"));
    const auto verified = verify({unitDirectory() + "/" + name + ".timer", service});
    if (!verified) {
        GTEST_SKIP() << "systemd-analyze verify cannot run here; the units were not verified";
    }
    // systemd found the program through the quoting: it is executable, so all is well...
    EXPECT_EQ(verified->first, 0) << verified->second;
    // ...and without the quotes the blank splits the path, which is reported: the check
    // has teeth.
    std::string text = readFile(service);
    const std::size_t exec = text.find("ExecStart=\"") + 10;
    text.erase(text.find('"', exec + 1), 1);
    text.erase(exec, 1);
    std::ofstream(service, std::ios::trunc) << text;
    const auto broken = verify({unitDirectory() + "/" + name + ".timer", service});
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->first, 0) << broken->second;
}

TEST_F(TimerFilesTest, RefusesWhatCannotBeScheduledOrCarried) {
    EXPECT_EQ(configure("now!", script), 64);
    EXPECT_THAT(err.str(), HasSubstr("no schedule entry can be read"));
    EXPECT_EQ(configure("03:00", scripts.file("missing.txt")), 66);
    EXPECT_THAT(err.str(), HasSubstr("no script file at"));
    const std::string broken = scripts.write("line\nbreak.txt", "pausa 1\n");
    EXPECT_EQ(configure("03:00", broken), 64);
    EXPECT_THAT(err.str(), HasSubstr("cannot stand in a unit"));
    EXPECT_EQ(configure("03:00", script, "/opt/a\"b/vintalo_router"), 64);
    EXPECT_FALSE(std::filesystem::exists(unitDirectory()) &&
                 !std::filesystem::is_empty(unitDirectory()));
}

TEST_F(TimerFilesTest, OneScriptOnePairWrittenAgainInPlace) {
    const std::string other = scripts.write("other.txt", "pausa 1\n");
    ASSERT_EQ(configure("03:00", script), 0);
    ASSERT_EQ(configure("04:00", other), 0);
    ASSERT_EQ(configure("05:00", script), 0);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(unitDirectory())) {
        static_cast<void>(entry);
        ++files;
    }
    EXPECT_EQ(files, 4u);
    const std::string name = timerUnitName(std::filesystem::canonical(script).string());
    const std::string timer = readFile(unitDirectory() + "/" + name + ".timer");
    EXPECT_THAT(timer, HasSubstr("OnCalendar=*-*-* 05:00:00\n"));
    EXPECT_THAT(timer, Not(HasSubstr("03:00")));
}

TEST_F(TimerFilesTest, WhatIsPlantedBesideTheUnitsIsNeverWrittenThrough) {
    const test::HangGuard guard;
    const std::string name = timerUnitName(std::filesystem::canonical(script).string());
    std::filesystem::create_directories(unitDirectory());
    const std::string victim = scripts.write("victim", "keep me\n");
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
    } rows[] = {
        {"a link", [&](const std::string& path) { std::filesystem::create_symlink(victim, path); }},
        {"a FIFO", [&](const std::string& path) { ASSERT_TRUE(test::makeFifo(path)); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* unit : {".service", ".timer"}) {
            for (const std::string suffix : {"", ".partial"}) {
                const std::string path = unitDirectory() + "/" + name + unit + suffix;
                std::filesystem::remove(path);
                row.plant(path);
            }
        }
        ASSERT_EQ(configure("03:00", script), 0) << err.str();
        EXPECT_EQ(readFile(victim), "keep me\n");
        EXPECT_THAT(readFile(unitDirectory() + "/" + name + ".service"), HasSubstr("ExecStart="));
        EXPECT_THAT(readFile(unitDirectory() + "/" + name + ".timer"),
                    HasSubstr("OnCalendar=*-*-* 03:00:00\n"));
    }
}

// A user timer runs only while its user's systemd does, which without lingering ends with
// the last login session: --timer says so, with the loginctl line, until lingering is on.
TEST_F(TimerFilesTest, SaysHowToRunWhileLoggedOutUntilLingeringIsOn) {
    test::TempDir linger;
    const std::string user = currentUserName();
    ASSERT_FALSE(user.empty());
    ASSERT_EQ(configureTimer("03:00", script, "/bin/true", {}, out, err, linger.path()), 0)
        << err.str();
    EXPECT_THAT(out.str(), HasSubstr("lingering is off for " + user +
                                     ": the timer runs only while you are logged in"));
    EXPECT_THAT(out.str(), HasSubstr("\n  loginctl enable-linger " + user + "\n"));

    linger.write(user, "");
    out.str("");
    ASSERT_EQ(configureTimer("03:00", script, "/bin/true", {}, out, err, linger.path()), 0);
    EXPECT_THAT(out.str(), HasSubstr("systemctl --user enable --now"));
    EXPECT_THAT(out.str(), Not(HasSubstr("linger")));
    EXPECT_TRUE(lingerEnabled(user, linger.path()));
    EXPECT_FALSE(lingerEnabled("../" + user, linger.path()));
    EXPECT_FALSE(lingerEnabled("", linger.path()));
}

TEST(SystemdCalendarTest, SystemdSaysWhenTheEntriesComeNext) {
    const auto report = systemdCalendarReport({"*-*-* 03:00:00", "*-*-* 15:30:00.250"});
    if (!report) {
        GTEST_SKIP() << "systemd-analyze is not there";
    }
    EXPECT_THAT(*report, HasSubstr("Next elapse"));
    EXPECT_THAT(*report, HasSubstr("03:00:00"));
    EXPECT_FALSE(systemdCalendarReport({}));
}

}  // namespace
}  // namespace vintalo
