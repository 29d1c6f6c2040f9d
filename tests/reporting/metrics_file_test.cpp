#include "reporting/metrics_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "reporting/exposition_reader.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

RunEvent run(RunEventKind kind, const std::string& trigger, const std::string& outcome,
             std::int64_t endMs) {
    RunEvent event;
    event.kind = kind;
    event.trigger = trigger;
    event.outcome = outcome;
    event.endMs = endMs;
    return event;
}

RunEvent outage(RunEventKind kind, const std::string& cause, std::int64_t durationMs = 0) {
    RunEvent event;
    event.kind = kind;
    event.cause = cause;
    event.durationMs = durationMs;
    return event;
}

// Events in the order a watch sees them, then the file as a strict reader reads it.
TEST(MetricsFile, CountsRunsOutagesAndTimeDownInAValidText) {
    test::TempDir dir;
    const std::string path = dir.file("vintalo.prom");
    // A script path a label value must escape: a quote, a backslash, a line feed.
    const std::string script = "/home/a \"b\"\\c\nd.txt";
    MetricsFile metrics(path, script);
    metrics.runEvent(run(RunEventKind::RunSucceeded, "schedule", "completed", 1700000000500));
    metrics.runEvent(outage(RunEventKind::OutageBegan, "gateway"));
    {
        const test::Exposition during = test::readExposition(readAll(path));
        EXPECT_EQ(during.value("vintalo_line_up"), 0);
        EXPECT_EQ(during.value("vintalo_outages_total", {{"cause", "gateway"}}), 1);
    }
    metrics.runEvent(run(RunEventKind::RunFailed, "watch", "ended-early", 1700000100000));
    metrics.runEvent(outage(RunEventKind::OutageEnded, "gateway", 90500));
    metrics.runEvent(outage(RunEventKind::OutageBegan, ""));
    metrics.runEvent(outage(RunEventKind::OutageEnded, "", 1000));
    metrics.runEvent(run(RunEventKind::RunSucceeded, "schedule", "completed", 1700000200000));

    const test::Exposition read = test::readExposition(readAll(path));
    EXPECT_EQ(read.value("vintalo_line_up", {{"script", script}}), 1);
    EXPECT_EQ(read.value("vintalo_outages_total", {{"cause", "gateway"}}), 1);
    EXPECT_EQ(read.value("vintalo_outages_total", {{"cause", "unknown"}}), 1);
    EXPECT_EQ(read.value("vintalo_runs_total", {{"trigger", "schedule"}, {"outcome", "completed"}}),
              2);
    EXPECT_EQ(read.value("vintalo_runs_total", {{"trigger", "watch"}, {"outcome", "ended-early"}}),
              1);
    EXPECT_DOUBLE_EQ(read.value("vintalo_down_seconds_total"), 91.5);
    EXPECT_EQ(read.value("vintalo_last_run_timestamp_seconds"), 1700000200);
    EXPECT_EQ(read.value("vintalo_last_run_outcome", {{"outcome", "completed"}}), 1);
    EXPECT_EQ(read.types.at("vintalo_runs_total"), "counter");
    EXPECT_EQ(read.types.at("vintalo_line_up"), "gauge");
    for (const auto& [name, type] : read.types) {
        EXPECT_FALSE(read.helps.at(name).empty()) << name;
    }
    // Only the file itself: the temporary file of each write was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);

    if (::access("/usr/bin/promtool", X_OK) == 0) {
        EXPECT_EQ(std::system(("/usr/bin/promtool check metrics < '" + path + "'").c_str()), 0);
    }
}

// A second program on the same file goes on from the counts the first one wrote.
TEST(MetricsFile, CountersSurviveARestart) {
    test::TempDir dir;
    const std::string path = dir.file("vintalo.prom");
    {
        MetricsFile first(path, "/s.txt");
        first.runEvent(run(RunEventKind::RunFailed, "now!", "error", 5000));
        first.runEvent(outage(RunEventKind::OutageBegan, "dns"));
        first.runEvent(outage(RunEventKind::OutageEnded, "dns", 30000));
    }
    MetricsFile second(path, "/s.txt");
    const test::Exposition start = test::readExposition(readAll(path));
    EXPECT_EQ(start.value("vintalo_runs_total", {{"trigger", "now!"}, {"outcome", "error"}}), 1);
    EXPECT_EQ(start.value("vintalo_last_run_outcome", {{"outcome", "error"}}), 1);
    second.runEvent(run(RunEventKind::RunFailed, "now!", "error", 9000));
    second.runEvent(outage(RunEventKind::OutageBegan, "dns"));
    second.runEvent(outage(RunEventKind::OutageEnded, "dns", 15000));
    const test::Exposition read = test::readExposition(readAll(path));
    EXPECT_EQ(read.value("vintalo_runs_total", {{"trigger", "now!"}, {"outcome", "error"}}), 2);
    EXPECT_EQ(read.value("vintalo_outages_total", {{"cause", "dns"}}), 2);
    EXPECT_EQ(read.value("vintalo_down_seconds_total"), 45);
}

// The reader of the test refuses what the format forbids, so its passing means something.
TEST(MetricsFile, TheStrictReaderRefusesFaults) {
    const char* const faults[] = {
        "# TYPE a counter\na 1\n",                       // counter without _total
        "a_total 1\n",                                   // no TYPE
        "# TYPE a gauge\na{x=\"\\t\"} 1\n",              // unknown escape
        "# TYPE a gauge\na{x=\"1\"} 1\na{x=\"1\"} 2\n",  // one series twice
        "# TYPE a gauge\n# TYPE b gauge\nb 1\na 1\n",    // a family's sample astray
        "# TYPE 1a gauge\n1a 1\n",                       // bad name
        "# TYPE a gauge\na one\n",                       // bad value
        "# TYPE a gauge\na 1",                           // no final line feed
    };
    for (const char* fault : faults) {
        EXPECT_THROW(test::readExposition(fault), std::runtime_error) << fault;
    }
}

TEST(MetricsFile, AFolderThatCannotBeWrittenFailsQuietly) {
    MetricsFile metrics("/nonexistent-folder/vintalo.prom", "/s.txt");
    EXPECT_FALSE(metrics.write());
    metrics.runEvent(run(RunEventKind::RunSucceeded, "schedule", "completed", 1000));
}

}  // namespace
}  // namespace vintalo
