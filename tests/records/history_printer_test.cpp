#include "records/history_printer.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "fixed_zone.h"
#include "records/last_run_summary.h"

namespace vintalo {
namespace {

using test::FixedZone;
using test::kDecember15At0300;
using test::kMinuteMs;

struct RunCase {
    const char* trigger;
    RecordedOutcome outcome;
    bool ended;
    int line;
    const char* command;
    std::int64_t durationMs;
    const char* verification;
    const char* error;
    const char* script = "/home/ana/vintalo_router.txt";
};

RunRecord recordOf(const RunCase& c, std::int64_t startMs = kDecember15At0300) {
    RunRecord run;
    run.id = "id";
    run.startMs = startMs;
    run.scriptPath = c.script;
    run.trigger = c.trigger;
    run.outcome = c.outcome;
    run.ended = c.ended;
    run.endMs = startMs + c.durationMs;
    run.durationMs = c.durationMs;
    run.line = c.line;
    run.command = c.command;
    run.error = c.error;
    run.verification = c.verification;
    return run;
}

const RunCase kCases[] = {
    {"schedule", RecordedOutcome::Completed, true, 0, "", 62000, "recovered after 47 s", ""},
    {"now!", RecordedOutcome::HttpFailed, true, 5, "post", 3000, "", "HTTP 503"},
    {"tray menu", RecordedOutcome::EndedEarly, true, 2, "conectar", 12000, "still down",
     "ligação recusada"},
    {"watch", RecordedOutcome::Error, true, 0, "", 500, "", "sem memória"},
    {"schedule", RecordedOutcome::Error, true, 9, "", 1000, "", ""},
    {"schedule", RecordedOutcome::NoScript, true, 0, "", 0, "", ""},
    {"schedule", RecordedOutcome::Interrupted, false, 0, "", 0, "", ""},
    {"schedule", RecordedOutcome::Interrupted, true, 4, "esperar", 2 * 3600000 + 61000, "", ""},
    {"schedule", RecordedOutcome::Running, false, 0, "", 0, "", ""},
    {"second start", RecordedOutcome::Completed, true, 0, "", 1000, "recovered after 5 s", "",
     "/home/joão/ligação/vintalo_router.txt"},
};

// The runs of every script were mixed with no word of the script, without a header, and a
// trigger longer than its column ("second start") pushed the rest of its line out of line.
// Each column is now as wide as its longest text, counted in characters, and the script's
// path is one of them.
TEST(HistoryPrinterTest, PrintsAHeaderAndOneAlignedLineARunWithItsScript) {
    FixedZone zone;
    std::vector<RunRecord> runs;
    for (auto c = std::rbegin(kCases); c != std::rend(kCases); ++c) {
        runs.push_back(recordOf(*c));  // oldest first, as read: printed in kCases' order
    }
    std::ostringstream out;
    printHistory(runs, 20, out);
    EXPECT_EQ(out.str(),
              "STARTED              TRIGGER       OUTCOME      LINE               DURATION    "
              "SCRIPT                                 VERIFICATION, ERROR\n"
              "2026-12-15 03:00:00  schedule      completed    -                  1 min 02 s  "
              "/home/ana/vintalo_router.txt           recovered after 47 s\n"
              "2026-12-15 03:00:00  now!          http-failed  line 5 (post)      3 s         "
              "/home/ana/vintalo_router.txt           error: HTTP 503\n"
              "2026-12-15 03:00:00  tray menu     ended-early  line 2 (conectar)  12 s        "
              "/home/ana/vintalo_router.txt           still down  error: ligação recusada\n"
              "2026-12-15 03:00:00  watch         error        -                  0 s         "
              "/home/ana/vintalo_router.txt           error: sem memória\n"
              "2026-12-15 03:00:00  schedule      error        line 9             1 s         "
              "/home/ana/vintalo_router.txt\n"
              "2026-12-15 03:00:00  schedule      no-script    -                  0 s         "
              "/home/ana/vintalo_router.txt\n"
              "2026-12-15 03:00:00  schedule      interrupted  -                  -           "
              "/home/ana/vintalo_router.txt\n"
              "2026-12-15 03:00:00  schedule      interrupted  line 4 (esperar)   2 h 01 min  "
              "/home/ana/vintalo_router.txt\n"
              "2026-12-15 03:00:00  schedule      running      -                  -           "
              "/home/ana/vintalo_router.txt\n"
              "2026-12-15 03:00:00  second start  completed    -                  1 s         "
              "/home/joão/ligação/vintalo_router.txt  recovered after 5 s\n");

    // Without details on any line printed, the header names none.
    std::ostringstream plain;
    printHistory({recordOf(kCases[4])}, 20, plain);
    EXPECT_EQ(plain.str(),
              "STARTED              TRIGGER   OUTCOME  LINE    DURATION  SCRIPT\n"
              "2026-12-15 03:00:00  schedule  error    line 9  1 s       "
              "/home/ana/vintalo_router.txt\n");
}

TEST(HistoryPrinterTest, PrintsTheLastRunsNewestFirst) {
    FixedZone zone;
    std::vector<RunRecord> runs;
    for (int i = 0; i < 5; ++i) {
        runs.push_back(recordOf(kCases[0], kDecember15At0300 + i * kMinuteMs));
    }
    std::ostringstream out;
    printHistory(runs, 3, out);
    const std::string printed = out.str();
    EXPECT_EQ(printed.substr(0, 8), "STARTED ");
    const std::size_t first = printed.find('\n') + 1;
    EXPECT_EQ(printed.substr(first, 20), "2026-12-15 03:04:00 ");
    const std::size_t second = printed.find('\n', first) + 1;
    EXPECT_EQ(printed.substr(second, 20), "2026-12-15 03:03:00 ");
    EXPECT_NE(printed.find("\n2026-12-15 03:02:00 "), std::string::npos);
    EXPECT_EQ(printed.find("03:01:00"), std::string::npos);

    std::ostringstream none;
    printHistory({}, 20, none);
    EXPECT_EQ(none.str(), "No runs recorded.\n");
    std::ostringstream noJson;
    printHistoryJson({}, 20, noJson);
    EXPECT_EQ(noJson.str(), "");
}

TEST(HistoryPrinterTest, PrintsJsonForScripts) {
    FixedZone zone;
    std::vector<RunRecord> runs = {recordOf(kCases[2]), recordOf(kCases[6])};
    runs[1].startMs += kMinuteMs;
    std::ostringstream out;
    printHistoryJson(runs, 20, out);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<QJsonObject> objects;
    while (std::getline(lines, line)) {
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        ASSERT_TRUE(document.isObject()) << line;
        objects.push_back(document.object());
    }
    ASSERT_EQ(objects.size(), 2u);
    const QJsonObject& interrupted = objects[0];
    EXPECT_EQ(interrupted["outcome"].toString(), "interrupted");
    EXPECT_EQ(interrupted["start"].toString(), "2026-12-15T03:01:00.000+01:00");
    EXPECT_TRUE(interrupted["end"].isNull());
    EXPECT_TRUE(interrupted["durationMs"].isNull());
    EXPECT_TRUE(interrupted["line"].isNull());
    const QJsonObject& failed = objects[1];
    EXPECT_EQ(failed["outcome"].toString(), "ended-early");
    EXPECT_EQ(failed["trigger"].toString(), "tray menu");
    EXPECT_EQ(failed["startMs"].toInteger(), kDecember15At0300);
    EXPECT_EQ(failed["end"].toString(), "2026-12-15T03:00:12.000+01:00");
    EXPECT_EQ(failed["durationMs"].toInteger(), 12000);
    EXPECT_EQ(failed["line"].toInt(), 2);
    EXPECT_EQ(failed["command"].toString(), "conectar");
    EXPECT_EQ(failed["error"].toString(), "ligação recusada");
    EXPECT_EQ(failed["verification"].toString(), "still down");
    EXPECT_EQ(failed["script"].toString(), "/home/ana/vintalo_router.txt");
}

TEST(LastRunSummaryTest, SaysTheLastOutcomeOfTheScriptInTheCommandLinesEnglish) {
    FixedZone zone;
    const struct {
        RunCase run;
        const char* summary;
    } cases[] = {
        {kCases[0], "03:00 completed"},
        {kCases[1], "03:00 completed with an HTTP failure at line 5 (post)"},
        {kCases[2], "03:00 failed at line 2 (conectar)"},
        {kCases[3], "03:00 failed"},
        {kCases[4], "03:00 failed at line 9"},
        {kCases[5], "03:00 no script"},
        {kCases[6], "03:00 interrupted"},
        {kCases[8], "03:00 running"},
    };
    for (const auto& c : cases) {
        RunRecord other = recordOf(kCases[0], kDecember15At0300 + kMinuteMs);
        other.scriptPath = "/elsewhere/vintalo_router.txt";
        const std::vector<RunRecord> runs = {recordOf(kCases[0], kDecember15At0300 - kMinuteMs),
                                             recordOf(c.run), other};
        EXPECT_EQ(lastRunSummary(runs, "/home/ana/vintalo_router.txt"), c.summary);
        EXPECT_EQ(lastRunSummary(runs, "/home/ana/./vintalo_router.txt"), c.summary);
    }
    EXPECT_EQ(lastRunSummary({recordOf(kCases[0])}, "/nowhere/vintalo_router.txt"), "");
}

}  // namespace
}  // namespace vintalo
