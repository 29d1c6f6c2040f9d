#include "instance/schedule_keeper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScheduleStoreTest, KeepsTheTextOfEachScriptExactly) {
    test::TempDir dir;
    ScheduleStore store(dir.file("vintalo/vintalo.conf"));
    const std::string odd = "07:45;\xff\"=[x]\n\\ ;19:30";
    EXPECT_FALSE(store.load("/a/vintalo_router.txt"));
    EXPECT_TRUE(store.save("/a/vintalo_router.txt", "07:45"));
    EXPECT_TRUE(store.save("/b/vintalo_router.txt", odd));
    EXPECT_EQ(store.load("/a/vintalo_router.txt"), "07:45");
    EXPECT_EQ(ScheduleStore(dir.file("vintalo/vintalo.conf")).load("/b/vintalo_router.txt"), odd);
    EXPECT_TRUE(store.save("/a/vintalo_router.txt", "08:00"));
    EXPECT_EQ(store.load("/a/vintalo_router.txt"), "08:00");
    EXPECT_FALSE(store.load("/c/vintalo_router.txt"));
}

// The configuration folder holds the secrets file too: made by the first save, it is the
// user's own (0700) whatever the umask, with each folder above it that was missing; one
// that was there is left as it is.
TEST(ScheduleStoreTest, TheFoldersItMakesAreTheUsersOwn) {
    test::TempDir dir;
    const mode_t umask = ::umask(022);
    ASSERT_TRUE(ScheduleStore(dir.file("config/vintalo/vintalo.conf")).save("/a/r.txt", "07:45"));
    std::filesystem::create_directories(dir.file("open"));
    std::filesystem::permissions(dir.file("open"), std::filesystem::perms(0755));
    ASSERT_TRUE(ScheduleStore(dir.file("open/vintalo/vintalo.conf")).save("/a/r.txt", "07:45"));
    ::umask(umask);
    const std::pair<const char*, unsigned> folders[] = {
        {"config", 0700}, {"config/vintalo", 0700}, {"open", 0755}, {"open/vintalo", 0700}};
    for (const auto& [folder, mode] : folders) {
        struct stat status {};
        ASSERT_EQ(::stat(dir.file(folder).c_str(), &status), 0) << folder;
        EXPECT_EQ(status.st_mode & 07777, mode) << folder;
    }
}

TEST(ScheduleStoreTest, OnlyASchedulesThatComesDueWithoutNowIsWorthKeeping) {
    const std::pair<const char*, bool> cases[] = {
        {"07:45", true}, {"07:45;banana", false}, {"*19:30", true},  {"now", false},
        {"now!", false}, {"07:45;now", false},    {"amanha", false}, {"", false},
    };
    for (const auto& [text, kept] : cases) {
        EXPECT_EQ(worthKeeping(parseSchedule(text, RegionalTimeFormat{})), kept) << text;
    }
}

class ScheduleKeeperTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    ScheduleStore store{dir.file("vintalo.conf")};
    AutostartTarget autostart{dir.file("autostart/vintalo-x.desktop"), "/usr/bin/vintalo_router",
                              std::string("/scripts/a b.txt")};
    ScheduleKeeper keeper{store, "/scripts/a b.txt", autostart, RegionalTimeFormat{}};
};

TEST_F(ScheduleKeeperTest, AStartTakesItsOwnScheduleOrElseTheOneKept) {
    EXPECT_FALSE(keeper.startSchedule(std::nullopt));
    EXPECT_EQ(keeper.startSchedule("07:45"), "07:45");
    EXPECT_EQ(keeper.startSchedule(std::nullopt), "07:45");
    // A one-off run is not kept, and does not replace the schedule kept.
    EXPECT_EQ(keeper.startSchedule("now!"), "now!");
    EXPECT_EQ(keeper.startSchedule(std::nullopt), "07:45");
    keeper.keep("amanha");
    EXPECT_EQ(keeper.startSchedule(std::nullopt), "07:45");
    keeper.keep("19:30");
    EXPECT_EQ(keeper.startSchedule(std::nullopt), "19:30");
}

TEST_F(ScheduleKeeperTest, AnAutostartEntryFollowsTheScheduleOnceItIsOn) {
    keeper.keep("07:45");
    EXPECT_FALSE(keeper.autostartOn());
    EXPECT_FALSE(std::filesystem::exists(autostart.file));  // off stays off

    EXPECT_EQ(keeper.setAutostart(true, "07:45"), "");
    EXPECT_TRUE(keeper.autostartOn());
    EXPECT_NE(readFile(autostart.file)
                  .find("\nExec=\"/usr/bin/vintalo_router\" --script \"/scripts/a b.txt\" "
                        "\"07:45\"\n"),
              std::string::npos)
        << readFile(autostart.file);

    keeper.keep("19:30;*");
    EXPECT_NE(readFile(autostart.file).find(" \"19:30;*\"\n"), std::string::npos);
    keeper.keep("now!");  // no schedule to start with at login
    EXPECT_NE(readFile(autostart.file).find(" \"19:30;*\"\n"), std::string::npos);

    EXPECT_NE(keeper.setAutostart(true, "07:45;banana"), "");  // --autostart refuses it too
    EXPECT_NE(readFile(autostart.file).find(" \"19:30;*\"\n"), std::string::npos);

    EXPECT_EQ(keeper.setAutostart(false, "19:30"), "");
    EXPECT_FALSE(keeper.autostartOn());
    EXPECT_FALSE(std::filesystem::exists(autostart.file));
    keeper.keep("20:00");
    EXPECT_FALSE(std::filesystem::exists(autostart.file));
}

TEST(AutostartTargetTest, TheScriptFoundByItselfKeepsTheCommonEntryAnyOtherHasItsOwn) {
    test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const AutostartTarget found = autostartTarget("/usr/bin/vintalo_router", "/s/a.txt", true);
    EXPECT_EQ(found.file, config.file("autostart/vintalo.desktop"));
    EXPECT_FALSE(found.scriptPath);
    EXPECT_NE(autostartEntry(found, "07:45").find("\nExec=\"/usr/bin/vintalo_router\" \"07:45\"\n"),
              std::string::npos);
    const AutostartTarget other = autostartTarget("/usr/bin/vintalo_router", "/s/a.txt", false);
    EXPECT_EQ(other.file.rfind(config.file("autostart/vintalo-"), 0), 0u);
    EXPECT_NE(other.file, autostartTarget("/usr/bin/vintalo_router", "/s/b.txt", false).file);
    EXPECT_EQ(other.scriptPath, "/s/a.txt");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vintalo
