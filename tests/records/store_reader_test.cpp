#include "records/store_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixed_zone.h"
#include "records/store_event.h"

namespace vintalo {
namespace {

using test::kDecember15At0300;
using test::kMinuteMs;

bool nothingRuns(const ProcessMark&) {
    return false;
}

std::string startLine(const std::string& run, std::int64_t atMs) {
    return formatEventLine(RunStarted{run, atMs, "/s/vintalo_router.txt", "schedule", {1, "b", 2}});
}

std::string endLine(const std::string& run, std::int64_t atMs) {
    return formatEventLine(RunEnded{run, atMs, RecordedOutcome::Completed, 0, "", "", 1000});
}

std::string outageStart(const std::string& outage, std::int64_t atMs) {
    return formatEventLine(
        OutageStarted{outage, atMs, {1, "b", 2}, {{"ping 10.0.0.1", "timeout"}}});
}

std::string outageEnd(const std::string& outage, std::int64_t atMs) {
    return formatEventLine(OutageEnded{outage, atMs, {}});
}

StoreRecords readWith(const std::string& text, const StoreQuery& query) {
    StoreReader reader(query);
    forEachLine(text, [&reader](std::string_view line) { reader.line(line); });
    return reader.takeRecords(nothingRuns);
}

std::vector<std::string> runIds(const StoreRecords& records) {
    std::vector<std::string> ids;
    for (const RunRecord& run : records.runs) {
        ids.push_back(run.id);
    }
    return ids;
}

std::vector<std::string> outageIds(const StoreRecords& records) {
    std::vector<std::string> ids;
    for (const OutageRecord& outage : records.outages) {
        ids.push_back(outage.id);
    }
    return ids;
}

// A reader keeps no more than its query asks for: the last runs by the place of their
// starts, and of the last outages those not ended before a time, the others keeping
// their places so that the outages kept are the same with or without the time.
TEST(StoreReaderTest, KeepsWhatTheQueryAsksForAndNothingElse) {
    const std::int64_t t = kDecember15At0300;
    std::string text;
    for (int i = 0; i < 5; ++i) {
        text += startLine("r" + std::to_string(i), t + i * kMinuteMs);
    }
    text += endLine("r0", t + 9 * kMinuteMs);    // r0 is not kept by a window of 2
    text += startLine("r0", t + 9 * kMinuteMs);  // a second start, whether r0 is kept or not
    text += endLine("r4", t + 9 * kMinuteMs);
    text += outageStart("o1", t) + outageStart("o2", t + kMinuteMs) +
            outageEnd("o2", t + 2 * kMinuteMs) + outageStart("o3", t + 3 * kMinuteMs) +
            outageEnd("o1", t + 20 * kMinuteMs);

    const struct {
        const char* name;
        StoreQuery query;
        std::vector<std::string> runs;
        std::vector<std::string> outages;
    } cases[] = {
        {"everything", {}, {"r0", "r1", "r2", "r3", "r4"}, {"o1", "o2", "o3"}},
        {"the last two of each", {2, 2, std::nullopt}, {"r3", "r4"}, {"o2", "o3"}},
        {"no runs", {0, kKeptOutages, std::nullopt}, {}, {"o1", "o2", "o3"}},
        {"outages not ended before a time",
         {0, kKeptOutages, t + 10 * kMinuteMs},
         {},
         {"o1", "o3"}},
        {"of the last two", {0, 2, t + 10 * kMinuteMs}, {}, {"o3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoreRecords records = readWith(text, c.query);
        EXPECT_EQ(runIds(records), c.runs);
        EXPECT_EQ(outageIds(records), c.outages);
    }
    const StoreRecords lastTwo = readWith(text, {2, 2, std::nullopt});
    EXPECT_TRUE(lastTwo.runs.at(1).ended);
    EXPECT_FALSE(lastTwo.runs.at(0).ended);
    EXPECT_EQ(lastTwo.outages.at(1).state, OutageState::UnknownEnd);
}

// A compaction keeps the lines that count, each as it was written, and the store it makes
// reads as the whole one did.
TEST(StoreReaderTest, CompactionKeepsTheLinesThatCountAsWritten) {
    const std::int64_t t = kDecember15At0300;
    const std::string verifyFirst = formatEventLine(RunVerified{"a", "still down"});
    const std::string verifyLast = formatEventLine(RunVerified{"a", "recovered after 47 s"});
    const std::string runMade = formatEventLine(OutageRunMade{"o", "a", t, false});
    const std::string runRecovered = formatEventLine(OutageRunMade{"o", "a", t, true});
    const std::string otherRun = formatEventLine(OutageRunMade{"o", "b", t, false});
    const std::string text =
        endLine("a", t - 1) + startLine("a", t) + outageStart("o", t) + verifyFirst + runMade +
        otherRun + endLine("a", t + 5000) + endLine("a", t + 9000) + verifyLast + runRecovered +
        startLine("a", t + kMinuteMs) + outageEnd("o", t + kMinuteMs) + "damaged\n";
    StoreReader reader({}, true);
    forEachLine(text, [&reader](std::string_view line) { reader.line(line); });
    const std::string compacted = reader.compactedText();
    EXPECT_EQ(compacted, startLine("a", t) + outageStart("o", t) + runRecovered + otherRun +
                             endLine("a", t + 5000) + verifyLast + outageEnd("o", t + kMinuteMs));
    EXPECT_EQ(reader.starts().runs, 2u);
    EXPECT_EQ(reader.starts().outages, 1u);

    const StoreRecords whole = readStoreText(text, nothingRuns);
    const StoreRecords again = readStoreText(compacted, nothingRuns);
    ASSERT_EQ(again.runs.size(), 1u);
    EXPECT_EQ(again.runs[0].endMs, whole.runs.at(0).endMs);
    EXPECT_EQ(again.runs[0].verification, "recovered after 47 s");
    ASSERT_EQ(again.outages.size(), 1u);
    ASSERT_EQ(again.outages[0].runs.size(), 2u);
    EXPECT_EQ(again.outages[0].runs[0].run, "a");
    EXPECT_TRUE(again.outages[0].runs[0].recovered);
    EXPECT_EQ(whole.outages.at(0).runs.at(0).run, "a");
    EXPECT_TRUE(whole.outages.at(0).runs.at(0).recovered);
}

}  // namespace
}  // namespace vintalo
