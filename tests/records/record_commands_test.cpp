#include "records/record_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "fixed_zone.h"
#include "records/run_store.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using test::kDecember15At0300;
using test::kMinuteMs;

class RecordCommandsTest : public ::testing::Test {
  protected:
    RecordCommandsTest() {
        RunStore store(folder());
        for (int i = 0; i < 100; ++i) {
            const std::int64_t at = kDecember15At0300 + i * kMinuteMs;
            const RunId run = store.begin({at, "/s", "run" + std::to_string(i)});
            store.end(run, {at + 1000, RecordedOutcome::Completed});
            const OutageId outage = store.outageStarted(at, {{"probe", std::to_string(i)}});
            store.outageEnded(outage, at + 30000, {});
        }
    }

    std::string folder() const { return temp_.file("state"); }

    test::FixedZone zone_;
    test::TempDir temp_;
};

// The commands read what they print; when the file is larger than a reading takes, only
// its end is read and they say so: after the text, or on the error output beside JSON and
// CSV, which stay for machines to read.
TEST_F(RecordCommandsTest, SayWhenOnlyTheEndOfTheRecordsWasRead) {
    const struct {
        const char* name;
        bool outages;
        bool machine;
    } cases[] = {
        {"--history", false, false},
        {"--history --json", false, true},
        {"--outages", true, false},
        {"--outages --csv", true, true},
    };
    const std::string note = "; only its last 8 KiB were read, so older records are not shown\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t cap : {RunStore::kReadCap, std::size_t{8192}}) {
            std::ostringstream out;
            std::ostringstream err;
            const int code =
                c.outages ? printOutagesCommand(folder(), std::nullopt, c.machine, out, err, cap)
                          : printHistoryCommand(folder(), 1000, c.machine, out, err, cap);
            EXPECT_EQ(code, 0);
            const std::string noted = c.machine ? err.str() : out.str();
            const bool cut = cap != RunStore::kReadCap;
            const std::size_t at = noted.find("note: the records file holds ");
            EXPECT_EQ(at != std::string::npos, cut) << noted;
            if (cut) {
                EXPECT_EQ(noted.substr(at), noted.substr(at, noted.find('\n', at) + 1 - at))
                    << "the note is the last line";
                EXPECT_EQ(noted.substr(noted.size() - note.size()), note);
            }
            // The CSV's probe_errors column is followed by cause and fixed_by.
            const char* const oldest = c.outages ? (c.machine ? "probe: 0," : "probe: 0\n")
                                                 : (c.machine ? "\"run0\"" : "run0 ");
            EXPECT_NE(out.str().find(c.outages ? "probe: 99" : "run99"), std::string::npos);
            EXPECT_EQ(out.str().find(oldest) == std::string::npos, cut) << out.str();
        }
    }
}

TEST_F(RecordCommandsTest, PrintTheLastRunsAndTheOutagesSinceADate) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(printHistoryCommand(folder(), 3, false, out, err), 0);
    EXPECT_EQ(out.str().find("run96"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("run97"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("run99"), std::string::npos) << out.str();

    std::ostringstream outages;
    EXPECT_EQ(printOutagesCommand(folder(), kDecember15At0300 + 98 * kMinuteMs, true, outages, err),
              0);
    EXPECT_EQ(outages.str().find("probe: 97"), std::string::npos) << outages.str();
    EXPECT_NE(outages.str().find("probe: 98"), std::string::npos) << outages.str();
    EXPECT_NE(outages.str().find("probe: 99"), std::string::npos) << outages.str();
    EXPECT_EQ(err.str(), "");
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The report goes to a new file renamed into place, made with the user's umask; its
// period starts at --since, else thirty days before.
TEST_F(RecordCommandsTest, WriteTheReportWithTheUsersUmask) {
    const std::int64_t now = kDecember15At0300 + 120 * kMinuteMs;
    for (const mode_t umask : {mode_t{022}, mode_t{077}}) {
        const std::string file = temp_.file("report " + std::to_string(umask) + ".html");
        const mode_t old = ::umask(umask);
        std::ostringstream out;
        std::ostringstream err;
        const int code = writeReportCommand(folder(), file, std::nullopt, now, out, err);
        ::umask(old);
        EXPECT_EQ(code, 0) << err.str();
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(out.str(), "report written to " + file + ": 100 outages, availability 99.88 %\n");
        struct stat facts {};
        ASSERT_EQ(::stat(file.c_str(), &facts), 0);
        EXPECT_EQ(facts.st_mode & 0777, 0666 & ~umask);
        const std::string page = contentsOf(file);
        EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_NE(page.find("From 2026-11-16 00:00:00 to 2026-12-15 05:00:00"), std::string::npos);
    }
    // A later start leaves out the outages ended before it; the old file is replaced.
    const std::string file = temp_.file("report.html");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(writeReportCommand(folder(), file, std::nullopt, now, out, err), 0);
    EXPECT_EQ(writeReportCommand(folder(), file, kDecember15At0300 + 98 * kMinuteMs, now, out, err),
              0);
    const std::string page = contentsOf(file);
    EXPECT_EQ(page.find("probe: 97"), std::string::npos);
    EXPECT_NE(page.find("probe: 98"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.path()),
                            std::filesystem::directory_iterator()),
              4)
        << "the state folder and three reports, no temporary file left";
}

TEST_F(RecordCommandsTest, RefuseAReportThatCannotBeWrittenBeforeReading) {
    const std::string aFile = temp_.write("plain", "x");
    const struct {
        std::string file;
        int code;
        std::string error;
    } cases[] = {
        {temp_.file("missing/report.html"), 2,
         "cannot write the report: the folder " + temp_.file("missing") + " does not exist"},
        {temp_.path(), 2, "cannot write the report: " + temp_.path() + " is a folder"},
        {aFile + "/report.html", 2, "cannot write the report: " + aFile + " is not a folder"},
        {"", 2, "cannot write the report: \"\" names no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(writeReportCommand(folder(), c.file, std::nullopt, kDecember15At0300, out, err),
                  c.code);
        EXPECT_EQ(err.str(), "vintalo_router: " + c.error + "\n");
        EXPECT_EQ(out.str(), "");
    }
    // A store that cannot be read is said so, and nothing is written.
    const std::string store = folder() + "/" + RunStore::kFileName;
    std::filesystem::rename(store, temp_.file("elsewhere"));
    std::filesystem::create_symlink(temp_.file("elsewhere"), store);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(writeReportCommand(folder(), temp_.file("r.html"), std::nullopt, kDecember15At0300,
                                 out, err),
              1);
    EXPECT_NE(err.str().find("the run records cannot be read"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(temp_.file("r.html")));
}

}  // namespace
}  // namespace vintalo
