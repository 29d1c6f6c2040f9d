#include "instance/notice_keeper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "instance/instance_socket.h"
#include "reporting/event_words.h"
#include "reporting/notice_target.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

const std::string kScript = "/scripts/vintalo_router.txt";
const KeptNotices kHooks{{"https://hooks.example.net/T0/B0/tok3n", "mailto:ops@example.net"},
                         std::string("outage_ended,run_failed")};

class NoticeKeeperTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string file = dir.file("vintalo/vintalo.conf");
    ScheduleStore store{file};
};

// The notices and the schedule share the script's section: keeping one leaves the other.
TEST_F(NoticeKeeperTest, NoticesAreKeptReplacedAndRemovedBesideTheSchedule) {
    EXPECT_FALSE(store.loadNotices(kScript));
    ASSERT_TRUE(store.save(kScript, "07:45"));
    ASSERT_TRUE(store.saveNotices(kScript, kHooks));
    EXPECT_EQ(store.loadNotices(kScript), kHooks);
    EXPECT_EQ(store.load(kScript), "07:45");

    ASSERT_TRUE(store.save(kScript, "08:00"));
    EXPECT_EQ(store.loadNotices(kScript), kHooks);
    EXPECT_EQ(store.load(kScript), "08:00");
    // Another script has none of them.
    EXPECT_FALSE(store.loadNotices("/scripts/other.txt"));

    const KeptNotices other{{"ntfy+https://ntfy.sh/line"}, std::nullopt};
    ASSERT_TRUE(store.saveNotices(kScript, other));
    EXPECT_EQ(store.loadNotices(kScript), other);
    ASSERT_TRUE(store.saveNotices(kScript, std::nullopt));
    EXPECT_FALSE(store.loadNotices(kScript));
    EXPECT_EQ(store.load(kScript), "08:00");
    EXPECT_EQ(readFile(file).find("notify"), std::string::npos) << readFile(file);
}

// A webhook's URL often is its secret: the file is the user's alone (0600) in a folder of
// the user's own (0700), whatever the umask, and a file left open before is closed by the
// next write.
TEST_F(NoticeKeeperTest, TheFileThatHoldsTheURLsIsTheUsersAlone) {
    const mode_t umask = ::umask(022);
    ASSERT_TRUE(store.saveNotices(kScript, kHooks));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(dir.file("vintalo")), 0700u);
    EXPECT_FALSE(store.openToOthers());

    ::chmod(file.c_str(), 0644);
    EXPECT_TRUE(store.openToOthers());
    ASSERT_TRUE(store.save(kScript, "07:45"));
    EXPECT_EQ(modeOf(file), 0600u);
    ::umask(umask);
}

// A file as the program wrote it before notices were kept reads as it did, with no
// notices; a file with notices reads the same to QSettings (what an older program and
// other readers use): the schedule and the path as they were, the targets one a line.
TEST_F(NoticeKeeperTest, OlderFilesAreReadAndOlderReadersReadTheNewOnes) {
    const std::string group = instanceName(kScript);
    std::filesystem::create_directories(dir.file("vintalo"));
    std::ofstream(file) << "[" << group << "]\nschedule=@ByteArray(07:45)\nscript=@ByteArray("
                        << kScript << ")\n";
    EXPECT_EQ(store.load(kScript), "07:45");
    EXPECT_FALSE(store.loadNotices(kScript));

    ASSERT_TRUE(store.saveNotices(kScript, kHooks));
    const QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
    const QString key = QString::fromStdString(group) + "/";
    EXPECT_EQ(settings.value(key + "schedule").toByteArray(), QByteArray("07:45"));
    EXPECT_EQ(settings.value(key + "script").toByteArray().toStdString(), kScript);
    EXPECT_EQ(settings.value(key + "notify").toByteArray().toStdString(),
              kHooks.targets[0] + "\n" + kHooks.targets[1]);
    EXPECT_EQ(settings.value(key + "notify_on").toByteArray().toStdString(), *kHooks.events);
}

// The start's rule: given notices are kept (a one-shot run keeps nothing), "--notify off"
// removes them, and a start without either runs with the kept ones.
TEST_F(NoticeKeeperTest, AStartKeepsTakesOrRemovesTheNotices) {
    test::RecordingRunLog log;
    const GivenNotices none;
    const GivenNotices hooks{kHooks, false};
    const GivenNotices off{{}, true};
    const GivenNotices other{{{"https://other.example/hook"}, std::nullopt}, false};

    EXPECT_FALSE(startNotices(store, kScript, none, true));
    EXPECT_FALSE(startNotices(store, kScript, hooks, true));
    EXPECT_EQ(store.loadNotices(kScript), kHooks);
    EXPECT_EQ(startNotices(store, kScript, none, true), kHooks);
    // A one-shot run takes the kept ones, and keeps neither its own nor an "off".
    EXPECT_EQ(startNotices(store, kScript, none, false), kHooks);
    EXPECT_FALSE(startNotices(store, kScript, other, false));
    EXPECT_FALSE(startNotices(store, kScript, off, false));
    EXPECT_EQ(store.loadNotices(kScript), kHooks);

    EXPECT_FALSE(startNotices(store, kScript, off, true));
    EXPECT_FALSE(store.loadNotices(kScript));
    EXPECT_FALSE(startNotices(store, kScript, none, true));
    // No log line shows a target.
    EXPECT_EQ(log.all().find("tok3n"), std::string::npos) << log.all();
}

TEST_F(NoticeKeeperTest, KeptNoticesAreReadAsTheCommandLineReadsThem) {
    test::RecordingRunLog log;
    NoticeSettings settings;
    settings.sendmailPath = "/usr/sbin/sendmail";
    addKeptNotices({{"https://hooks.example.net/x", "gopher://old/tok3n", "ntfy+https://ntfy.sh/t"},
                    std::string("run_failed")},
                   settings);
    ASSERT_EQ(settings.targets.size(), 2u);
    EXPECT_EQ(settings.targets[0].channel, NoticeChannel::Webhook);
    EXPECT_EQ(settings.targets[1].channel, NoticeChannel::Ntfy);
    // The queue on disk names a target by its text as given, kept or not.
    EXPECT_EQ(settings.targets[0].key, textKey("https://hooks.example.net/x"));
    EXPECT_EQ(settings.events, eventBit(RunEventKind::RunFailed));
    EXPECT_NE(log.all().find("a kept notice target is left out"), std::string::npos);
    EXPECT_EQ(log.all().find("tok3n"), std::string::npos) << log.all();
}

TEST(MaskedNoticeTargetTest, ShowsTheSchemeAndHostAndMasksWhatMayBeASecret) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://hooks.example.net/services/T0/B0/tok3n", "https://hooks.example.net/****"},
        {"https://ana:pw5ecret@hooks.example.net/x?token=tok3n",
         "https://ana:****@hooks.example.net/****"},
        {"ntfy+https://ntfy.sh/my-line", "ntfy+https://ntfy.sh/****"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"https://h.example?key=tok3n", "https://h.example/****"},
        {"mailto:ops@example.net", "mailto:ops@example.net"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(maskedNoticeTarget(text), shown) << text;
    }
}

}  // namespace
}  // namespace vintalo
