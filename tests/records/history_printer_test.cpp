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
    const char* printed;
};

RunRecord recordOf(const RunCase& c, std::int64_t startMs = kDecember15At0300) {
    RunRecord run;
    run.id = "id";
    run.startMs = startMs;
    run.scriptPath = "/home/ana/vintalo_router.txt";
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
    {"schedule", RecordedOutcome::Completed, true, 0, "", 62000, "recovered after 47 s", "",
     "2026-12-15 03:00:00  schedule    completed    -                     1 min 02 s  "
     "recovered after 47 s"},
    {"now!", RecordedOutcome::HttpFailed, true, 5, "post", 3000, "", "HTTP 503",
     "2026-12-15 03:00:00  now!        http-failed  line 5 (post)         3 s         "
     "error: HTTP 503"},
    {"tray menu", RecordedOutcome::EndedEarly, true, 2, "conectar", 12000, "still down",
     "ligação recusada",
     "2026-12-15 03:00:00  tray menu   ended-early  line 2 (conectar)     12 s        still down"
     "  error: ligação recusada"},
    {"watch", RecordedOutcome::Error, true, 0, "", 500, "", "sem memória",
     "2026-12-15 03:00:00  watch       error        -                     0 s         "
     "error: sem memória"},
    {"schedule", RecordedOutcome::Error, true, 9, "", 1000, "", "",
     "2026-12-15 03:00:00  schedule    error        line 9                1 s"},
    {"schedule", RecordedOutcome::NoScript, true, 0, "", 0, "", "",
     "2026-12-15 03:00:00  schedule    no-script    -                     0 s"},
    {"schedule", RecordedOutcome::Interrupted, false, 0, "", 0, "", "",
     "2026-12-15 03:00:00  schedule    interrupted  -                     -"},
    {"schedule", RecordedOutcome::Interrupted, true, 4, "esperar", 2 * 3600000 + 61000, "", "",
     "2026-12-15 03:00:00  schedule    interrupted  line 4 (esperar)      2 h 01 min"},
    {"schedule", RecordedOutcome::Running, false, 0, "", 0, "", "",
     "2026-12-15 03:00:00  schedule    running      -                     -"},
    {"a trigger of some length", RecordedOutcome::Completed, true, 0, "", 1000, "", "",
     "2026-12-15 03:00:00  a trigger of some length  completed    -                     1 s"},
};

TEST(HistoryPrinterTest, PrintsEachOutcomeAsOneLine) {
    FixedZone zone;
    for (const RunCase& c : kCases) {
        EXPECT_EQ(historyLine(recordOf(c)), c.printed);
    }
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
    EXPECT_EQ(printed.substr(0, 20), "2026-12-15 03:04:00 ");
    const std::size_t second = printed.find('\n') + 1;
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
