#include "records/outage_printer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fixed_zone.h"
#include "records/record_time.h"

namespace vintalo {
namespace {

using test::FixedZone;
using test::kDecember15At0300;
using test::kMinuteMs;

OutageRecord endedOutage() {
    OutageRecord outage;
    outage.id = "o1";
    outage.startMs = kDecember15At0300;
    outage.state = OutageState::Ended;
    outage.endMs = kDecember15At0300 + 12 * kMinuteMs + 40000;
    outage.probeErrors = {{"ping 192.168.1.1", "timeout"}, {"http://x/", "HTTP 503"}};
    outage.runs = {{"r1", kDecember15At0300 + kMinuteMs + 10000, false},
                   {"r2", kDecember15At0300 + 5 * kMinuteMs, true}};
    return outage;
}

OutageRecord openOutage(OutageState state, std::int64_t startMs) {
    OutageRecord outage;
    outage.id = "o2";
    outage.startMs = startMs;
    outage.state = state;
    outage.probeErrors = {{"dns", ""}};
    return outage;
}

TEST(OutagePrinterTest, PrintsOneOutageALine) {
    FixedZone zone;
    EXPECT_EQ(outageLine(endedOutage()),
              "2026-12-15 03:00:00  2026-12-15 03:12:40  12 min 40 s  runs: 03:01:10 still "
              "down, 03:05:00 recovered  recovered: yes  probes: ping 192.168.1.1: timeout; "
              "http://x/: HTTP 503");
    EXPECT_EQ(outageLine(openOutage(OutageState::Ongoing, kDecember15At0300)),
              "2026-12-15 03:00:00  ongoing              -            runs: none  recovered: no  "
              "probes: dns");
    OutageRecord unknown = openOutage(OutageState::UnknownEnd, kDecember15At0300);
    unknown.probeErrors.clear();
    EXPECT_EQ(outageLine(unknown),
              "2026-12-15 03:00:00  unknown end          -            runs: none  recovered: no");
}

TEST(OutagePrinterTest, SinceShowsTheOutagesThatHadNotEndedBeforeIt) {
    FixedZone zone;
    const std::int64_t nextDay = *parseLocalDate("2026-12-16");
    const std::vector<OutageRecord> outages = {
        endedOutage(),                                               // ended on the 15th
        openOutage(OutageState::UnknownEnd, kDecember15At0300 - 1),  // end unknown
        [&] {
            OutageRecord across = endedOutage();  // from the 15th into the 16th
            across.startMs = nextDay - kMinuteMs;
            across.endMs = nextDay + kMinuteMs;
            return across;
        }(),
    };
    const struct {
        std::optional<std::int64_t> since;
        std::vector<bool> shown;
    } cases[] = {
        {std::nullopt, {true, true, true}},
        {*parseLocalDate("2026-12-15"), {true, true, true}},
        {*parseLocalDate("2026-12-15T03:12"), {true, true, true}},
        {*parseLocalDate("2026-12-15T03:13"), {false, true, true}},
        {nextDay, {false, true, true}},
        {*parseLocalDate("2026-12-17"), {false, true, false}},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < outages.size(); ++i) {
            EXPECT_EQ(outageSince(outages[i], c.since), c.shown[i]) << i;
        }
    }
    std::ostringstream out;
    printOutages(outages, *parseLocalDate("2026-12-17"), out);
    EXPECT_EQ(out.str(),
              "2026-12-15 02:59:59  unknown end          -            runs: none  "
              "recovered: no  probes: dns\n");
    std::ostringstream none;
    printOutages({endedOutage()}, nextDay, none);
    EXPECT_EQ(none.str(), "No outages recorded.\n");
}

TEST(OutagePrinterTest, QuotesCsvFields) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a, b", "\"a, b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" padded", "\" padded\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"ligação", "ligação"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(c.text), c.field) << c.text;
    }
}

TEST(OutagePrinterTest, PrintsCsvWithAHeaderRow) {
    FixedZone zone;
    OutageRecord outage = endedOutage();
    outage.probeErrors = {{"http://x/", "HTTP 503, \"Service Unavailable\""}};
    std::ostringstream out;
    printOutagesCsv({outage, openOutage(OutageState::Ongoing, kDecember15At0300 + kMinuteMs)},
                    std::nullopt, out);
    // Records written before the cause and the run's trigger were kept: cause unknown, and
    // the recovering run named only as a run.
    EXPECT_EQ(out.str(),
              "start,end,state,duration_s,runs,recovered,run_starts,probe_errors,cause,fixed_by\n"
              "2026-12-15T03:00:00.000+01:00,2026-12-15T03:12:40.000+01:00,ended,760,2,yes,"
              "2026-12-15T03:01:10.000+01:00 still down; 2026-12-15T03:05:00.000+01:00 "
              "recovered,\"http://x/: HTTP 503, \"\"Service Unavailable\"\"\",unknown,run\n"
              "2026-12-15T03:01:00.000+01:00,,ongoing,,0,no,,dns,unknown,\n");
    std::ostringstream none;
    printOutagesCsv({}, std::nullopt, none);
    EXPECT_EQ(none.str(),
              "start,end,state,duration_s,runs,recovered,run_starts,probe_errors,cause,fixed_by\n");
}

}  // namespace
}  // namespace vintalo
