/*
 * Tests the store's text layer on its own. formatEventLine and parseEventLine round-trip every
 * StoreEvent kind. readStoreText merges lines into StoreRecords, using a callback that says
 * whether a ProcessMark's process is still alive. countStarts counts run and outage starts, and
 * compactStoreText drops all but the kept records. The spaced helper mimics hand-edited JSON, to
 * show the layer does not depend on its own exact spacing.
 */
#include "records/store_contents.h"

#include <gtest/gtest.h>

#include "fixed_zone.h"

namespace vintalo {
namespace {

using test::kDecember15At0300;
using test::kMinuteMs;

// No process is alive, so every unended run reads as Interrupted and every unended outage ends
// unknown.
bool nothingRuns(const ProcessMark&) {
    return false;
}

// Only the pid varies between start lines, so tests choose which runs are alive by pid alone.
std::string startLine(const std::string& run, std::int64_t atMs, std::int64_t pid = 4242,
                      const std::string& trigger = "schedule") {
    return formatEventLine(
        RunStarted{run, atMs, "/home/ana/vintalo_router.txt", trigger, {pid, "boot-1", 777}});
}

std::string endLine(const std::string& run, std::int64_t atMs,
                    RecordedOutcome outcome = RecordedOutcome::Completed, int line = 0,
                    const std::string& command = "", const std::string& error = "") {
    // The duration is fixed at 5000 ms.
    return formatEventLine(RunEnded{run, atMs, outcome, line, command, error, 5000});
}

// Each kind formats to exactly one newline-ended line, parses back to the same variant alternative
// and reformats byte for byte. Non-ASCII text survives the round trip.
TEST(StoreContentsTest, EveryEventReadsBackAsWritten) {
    const std::vector<StoreEvent> events = {
        RunStarted{"r1", kDecember15At0300, "/s/vintalo_router.txt", "now!", {12, "b", 34}},
        RunEnded{"r1", kDecember15At0300 + 9000, RecordedOutcome::EndedEarly, 2, "conectar",
                 "ligação recusada", 9000},
        RunVerified{"r1", "still down"},
        OutageStarted{"o1", kDecember15At0300, {12, "b", 34}, {{"ping 192.168.1.1", "timeout"}}},
        OutageRunMade{"o1", "r1", kDecember15At0300, true},
        OutageEnded{"o1", kDecember15At0300 + kMinuteMs, {{"http://x/", "HTTP 503"}}},
    };
    for (const StoreEvent& event : events) {
        const std::string line = formatEventLine(event);
        ASSERT_EQ(line.back(), '\n');
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        const std::optional<StoreEvent> read = parseEventLine(line);
        ASSERT_TRUE(read) << line;
        EXPECT_EQ(read->index(), event.index()) << line;
        EXPECT_EQ(formatEventLine(*read), line);
    }
    const auto end = std::get<RunEnded>(*parseEventLine(formatEventLine(events[1])));
    EXPECT_EQ(end.outcome, RecordedOutcome::EndedEarly);
    EXPECT_EQ(end.line, 2);
    EXPECT_EQ(end.command, "conectar");
    EXPECT_EQ(end.error, "ligação recusada");
    EXPECT_EQ(end.durationMs, 9000);
    // A run's end line does not count as a start.
    EXPECT_EQ(countStarts(formatEventLine(events[0]) + formatEventLine(events[1])).runs, 1u);
    EXPECT_EQ(countStarts(formatEventLine(events[3])).outages, 1u);
}

// The line with a blank after each ":", "," and "{" outside its strings, as a hand edit or
// another tool may write it.
std::string spaced(const std::string& line) {
    std::string out;
    bool inString = false;
    bool escaped = false;
    for (const char c : line) {
        out += c;
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == ':' || c == ',' || c == '{') {
            out += ' ';
        }
    }
    return out;
}

TEST(StoreContentsTest, LinesWrittenWithBlanksCountReadAndAreKeptAsWritten) {
    const std::string text = spaced(startLine("a", kDecember15At0300)) +
                             spaced(endLine("a", kDecember15At0300 + 5000)) +
                             spaced(formatEventLine(OutageStarted{
                                 "o", kDecember15At0300, {1, "b", 2}, {{"p: q", "x, y"}}}));
    ASSERT_NE(text.find("\"kind\": \"run-start\""), std::string::npos) << text;
    EXPECT_EQ(countStarts(text).runs, 1u);
    EXPECT_EQ(countStarts(text).outages, 1u);
    const StoreRecords records = readStoreText(text, nothingRuns);
    ASSERT_EQ(records.runs.size(), 1u);
    EXPECT_TRUE(records.runs[0].ended);
    ASSERT_EQ(records.outages.size(), 1u);
    EXPECT_EQ(records.outages[0].probeErrors.at(0).error, "x, y");
    // Nothing here is due to be dropped, so compaction returns the text unchanged.
    EXPECT_EQ(compactStoreText(text), text);
}

TEST(StoreContentsTest, AStartWithoutAnEndIsInterruptedOrRunningByItsProcess) {
    const std::string text = startLine("done", kDecember15At0300, 10) +
                             endLine("done", kDecember15At0300 + 5000) +
                             startLine("crashed", kDecember15At0300 + kMinuteMs, 11) +
                             startLine("going", kDecember15At0300 + 2 * kMinuteMs, 12);
    const StoreRecords records =
        readStoreText(text, [](const ProcessMark& process) { return process.pid == 12; });
    ASSERT_EQ(records.runs.size(), 3u);
    EXPECT_EQ(records.runs[0].outcome, RecordedOutcome::Completed);
    EXPECT_TRUE(records.runs[0].ended);
    EXPECT_EQ(records.runs[1].outcome, RecordedOutcome::Interrupted);
    EXPECT_FALSE(records.runs[1].ended);
    EXPECT_EQ(records.runs[2].outcome, RecordedOutcome::Running);
}

// Each damaged line is rejected on its own: not JSON, blank, cut, an array, missing fields, a text
// atMs, a negative or out-of-range atMs, an empty run id, an end with outcome "running", a
// fractional line or an unknown kind. None of them stops the good start and end around them from
// merging.
TEST(StoreContentsTest, DamagedLinesAreSkipped) {
    const std::string good = startLine("a", kDecember15At0300);
    const std::string damaged[] = {
        "garbage\n",
        "\n",
        "   \n",
        good.substr(0, good.size() / 2) + "\n",  // a writer that died mid-line
        "[1,2,3]\n",
        "{\"kind\":\"run-start\"}\n",
        "{\"kind\":\"run-start\",\"run\":\"x\",\"atMs\":\"soon\",\"script\":\"\",\"trigger\":\"\","
        "\"pid\":1,\"pidStart\":1}\n",
        "{\"kind\":\"run-start\",\"run\":\"x\",\"atMs\":-1,\"script\":\"\",\"trigger\":\"\","
        "\"pid\":1,\"pidStart\":1}\n",
        "{\"kind\":\"run-start\",\"run\":\"x\",\"atMs\":1e300,\"script\":\"\",\"trigger\":\"\","
        "\"pid\":1,\"pidStart\":1}\n",
        "{\"kind\":\"run-start\",\"run\":\"\",\"atMs\":1,\"script\":\"\",\"trigger\":\"\","
        "\"pid\":1,\"pidStart\":1}\n",
        "{\"kind\":\"run-end\",\"run\":\"a\",\"atMs\":1,\"outcome\":\"running\",\"line\":0,"
        "\"durationMs\":0}\n",
        "{\"kind\":\"run-end\",\"run\":\"a\",\"atMs\":1,\"outcome\":\"completed\",\"line\":1.5,"
        "\"durationMs\":0}\n",
        "{\"kind\":\"a-kind-of-tomorrow\",\"run\":\"a\"}\n",
    };
    std::string text = good;
    for (const std::string& line : damaged) {
        text += line;
        EXPECT_FALSE(parseEventLine(line)) << line;
    }
    text += endLine("a", kDecember15At0300 + 5000, RecordedOutcome::Error, 3, "esperar");
    const StoreRecords records = readStoreText(text, nothingRuns);
    ASSERT_EQ(records.runs.size(), 1u);
    EXPECT_EQ(records.runs[0].outcome, RecordedOutcome::Error);
    EXPECT_EQ(records.runs[0].line, 3);
    EXPECT_EQ(records.runs[0].verification, "");
}

// Escapes in JSON strings are decoded, then every control character, including the raw BEL and NUL
// bytes, is shown as printable \x text. The C1 character appears as its two UTF-8 bytes.
TEST(StoreContentsTest, TextsReadFromAHandEditedLineHaveNoControlCharacters) {
    const std::string text =
        startLine("a", kDecember15At0300) +
        "{\"kind\":\"run-end\",\"run\":\"a\",\"atMs\":1797300005000,\"outcome\":\"error\","
        "\"line\":1,\"command\":\"\\u001b[31mconectar\",\"error\":\"a\\nb\\u009bc\","
        "\"durationMs\":5000}\n" +
        std::string("{\"kind\":\"run-verify\",\"run\":\"a\",\"text\":\"raw \x07") + '\0' + "\"}\n";
    const StoreRecords records = readStoreText(text, nothingRuns);
    ASSERT_EQ(records.runs.size(), 1u);
    EXPECT_EQ(records.runs[0].command, "\\x1b[31mconectar");
    EXPECT_EQ(records.runs[0].error, "a\\nb\\xc2\\x9bc");
    EXPECT_EQ(records.runs[0].verification, "raw \\x07\\x00");
}

// Ignored here: an end before its start, a second end, a second start with the same id and an end
// for an unknown run. The verification still attaches, although it comes before the end.
TEST(StoreContentsTest, AnEndOrVerificationCountsOnlyAfterItsStartAndOnlyOnce) {
    const std::string text =
        endLine("a", kDecember15At0300 - 1) + startLine("a", kDecember15At0300) +
        formatEventLine(RunVerified{"a", "recovered after 47 s"}) +
        endLine("a", kDecember15At0300 + 5000, RecordedOutcome::HttpFailed, 7, "post") +
        endLine("a", kDecember15At0300 + 9000, RecordedOutcome::Completed) +
        startLine("a", kDecember15At0300 + kMinuteMs, 1, "a second start") +
        endLine("nobody", kDecember15At0300);
    const StoreRecords records = readStoreText(text, nothingRuns);
    ASSERT_EQ(records.runs.size(), 1u);
    const RunRecord& run = records.runs[0];
    EXPECT_EQ(run.outcome, RecordedOutcome::HttpFailed);
    EXPECT_EQ(run.endMs, kDecember15At0300 + 5000);
    EXPECT_EQ(run.trigger, "schedule");
    EXPECT_EQ(run.verification, "recovered after 47 s");
}

// Runs "run0" upward, each with a completed end 5000 ms after its start.
std::string manyRuns(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string id = "run" + std::to_string(i);
        text += startLine(id, kDecember15At0300 + i * kMinuteMs);
        text += endLine(id, kDecember15At0300 + i * kMinuteMs + 5000);
    }
    return text;
}

TEST(StoreContentsTest, KeepsTheLastThousandRunsInOrderAndCompactionKeepsThemAll) {
    const std::string text = manyRuns(1200) +
                             formatEventLine(OutageStarted{"o", kDecember15At0300, {}, {}}) +
                             "damaged\n";
    const StoreRecords records = readStoreText(text, nothingRuns);
    ASSERT_EQ(records.runs.size(), kKeptRuns);
    for (std::size_t i = 0; i < records.runs.size(); ++i) {
        ASSERT_EQ(records.runs[i].id, "run" + std::to_string(200 + i));
        ASSERT_TRUE(records.runs[i].ended);
    }

    // Compaction drops the damaged line and the oldest 200 runs but keeps the outage. Compacting
    // the result again changes nothing.
    const std::string compacted = compactStoreText(text);
    EXPECT_EQ(countStarts(compacted).runs, kKeptRuns);
    EXPECT_EQ(compacted.find("damaged"), std::string::npos);
    const StoreRecords again = readStoreText(compacted, nothingRuns);
    ASSERT_EQ(again.runs.size(), kKeptRuns);
    EXPECT_EQ(again.runs.front().id, "run200");
    EXPECT_EQ(again.runs.back().id, "run1199");
    EXPECT_TRUE(again.runs.back().ended);
    ASSERT_EQ(again.outages.size(), 1u);
    EXPECT_EQ(compactStoreText(compacted), compacted);
}

// Outage o1 gains two run lines for r2, and the later one sets recovered, so r2 counts once. A run
// line for an unknown outage is ignored. The end's probe errors update the error for the probe the
// start already named and add a new probe, giving three entries in order.
TEST(StoreContentsTest, MergesAnOutageFromItsEvents) {
    const ProcessMark watcher{77, "boot-1", 5};
    const std::string text =
        formatEventLine(
            OutageStarted{"o1",
                          kDecember15At0300,
                          watcher,
                          {{"ping 192.168.1.1", "timeout"}, {"http://x/", "refused"}}}) +
        formatEventLine(OutageRunMade{"o1", "r1", kDecember15At0300 + kMinuteMs, false}) +
        formatEventLine(OutageRunMade{"o1", "r2", kDecember15At0300 + 3 * kMinuteMs, false}) +
        formatEventLine(OutageRunMade{"o1", "r2", kDecember15At0300 + 3 * kMinuteMs, true}) +
        formatEventLine(OutageRunMade{"nowhere", "r3", kDecember15At0300, true}) +
        formatEventLine(OutageEnded{"o1",
                                    kDecember15At0300 + 5 * kMinuteMs,
                                    {{"http://x/", "HTTP 503"}, {"dns", "no answer"}}}) +
        formatEventLine(OutageStarted{"o2", kDecember15At0300 + 9 * kMinuteMs, watcher, {}}) +
        formatEventLine(OutageStarted{"o3", kDecember15At0300 + 9 * kMinuteMs, {78, "b", 1}, {}});
    const StoreRecords records =
        readStoreText(text, [](const ProcessMark& process) { return process.pid == 77; });
    ASSERT_EQ(records.outages.size(), 3u);
    const OutageRecord& first = records.outages[0];
    EXPECT_EQ(first.state, OutageState::Ended);
    EXPECT_EQ(first.durationMs(), 5 * kMinuteMs);
    ASSERT_EQ(first.runs.size(), 2u);
    EXPECT_FALSE(first.runs[0].recovered);
    EXPECT_TRUE(first.runs[1].recovered);
    EXPECT_TRUE(first.recoveredByRun());
    ASSERT_EQ(first.probeErrors.size(), 3u);
    EXPECT_EQ(first.probeErrors[0].error, "timeout");
    EXPECT_EQ(first.probeErrors[1].error, "HTTP 503");
    EXPECT_EQ(first.probeErrors[2].probe, "dns");
    EXPECT_EQ(records.outages[1].state, OutageState::Ongoing);
    EXPECT_EQ(records.outages[2].state, OutageState::UnknownEnd);
    EXPECT_FALSE(records.outages[2].recoveredByRun());
}

}  // namespace
}  // namespace vintalo
