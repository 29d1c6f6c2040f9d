#include "records/record_commands.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vintalo
