/*
 * Tests drive RunStore against a real folder under a temporary directory. Runs and outages are
 * written through begin, end, addVerification and the outage calls, then read back through read()
 * into StoreRecords and checked field by field. Fixture helpers reach the store's file directly,
 * to plant text another writer might have left, read its raw bytes and check permission bits.
 * inProcesses forks children so that a writer that dies, or two writers at once, act on the same
 * folder. The compaction tests push the store past kCompactAfterStarts or its read cap and check
 * that the last kKeptRuns runs and kKeptOutages outages survive whole.
 */
#include "records/run_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "fixed_zone.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using test::kDecember15At0300;
using test::kMinuteMs;

// Each test gets a fresh TempDir. Several tests read log_.all() to see what the store logged,
// either a refusal naming the path or nothing at all.
class RunStoreTest : public ::testing::Test {
  protected:
    // The store's folder does not exist yet: the store makes it.
    std::string folder() const { return temp_.file("state/vintalo"); }
    // Beside this file the tests also expect records.lock and, only while a compaction runs,
    // records.jsonl.tmp.
    std::string storeFile() const { return folder() + "/records.jsonl"; }

    // Reads the raw bytes with no parsing, so tests can check what is on disk and not just what
    // the reader accepts. A missing file yields an empty string.
    std::string fileText() const {
        std::ifstream file(storeFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // A failed read marks the test as failed, with the store's error text, but still returns empty
    // records so the test can go on.
    StoreRecords readAll(const RunStore& store) const {
        std::string error;
        std::optional<StoreRecords> records = store.read(error);
        EXPECT_TRUE(records) << error;
        return records ? *records : StoreRecords{};
    }

    // The store's file as another writer left it.
    void writeStore(const std::string& text) const {
        // Gives the folder and file the modes the store itself makes, so the planted text looks
        // like a file the store wrote and is not refused or tightened first.
        std::filesystem::create_directories(folder());
        ::chmod(folder().c_str(), 0700);
        // Truncates any earlier content, so the text given is the whole file.
        std::ofstream(storeFile(), std::ios::binary) << text;
        ::chmod(storeFile().c_str(), 0600);
    }

    // lstat reports a symbolic link itself rather than its target. The mask keeps the permission
    // bits together with the setuid, setgid and sticky bits.
    static int modeOf(const std::string& path) {
        struct stat facts {};
        EXPECT_EQ(::lstat(path.c_str(), &facts), 0) << path;
        return static_cast<int>(facts.st_mode & 07777);
    }

    test::TempDir temp_;
    test::RecordingRunLog log_;
};

// Runs `work` in `count` child processes at once and waits for each; a child that fails
// fails the test.
void inProcesses(int count, const std::function<bool(int)>& work) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        // Each child runs `work` and leaves through _exit, so it skips the parent's test teardown
        // and exit handlers and reports only through its status.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::_exit(work(i) ? 0 : 1);
        }
        children.push_back(child);
    }
    // Waits in start order. A child passes only if it exited normally with status 0, so a crash or
    // a signal fails the test.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// Covers the full life of one run: a canonical script path, an end with an error that holds a URL
// password and an escape byte, and a verification added after the end.
TEST_F(RunStoreTest, RecordsARunFromBeginToVerification) {
    RunStore store(folder());
    const std::string script = temp_.write("vintalo_router.txt", "conectar 127.0.0.1\n");
    const RunId run = store.begin({kDecember15At0300, script, "schedule"});
    ASSERT_TRUE(run.valid());
    RunEnd end(kDecember15At0300 + 9000, RecordedOutcome::EndedEarly, 1, "conectar",
               "GET http://admin:segredo@x/\x1b[2J failed");
    // The explicit 8500 wins over the end's time less the start's, which would be 9000.
    end.durationMs = 8500;
    EXPECT_TRUE(store.end(run, end));
    EXPECT_TRUE(store.addVerification(run, "still down"));

    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.runs.size(), 1u);
    const RunRecord& read = records.runs[0];
    EXPECT_EQ(read.startMs, kDecember15At0300);
    EXPECT_EQ(read.scriptPath, std::filesystem::canonical(script).string());
    EXPECT_EQ(read.trigger, "schedule");
    EXPECT_EQ(read.outcome, RecordedOutcome::EndedEarly);
    EXPECT_EQ(read.line, 1);
    EXPECT_EQ(read.command, "conectar");
    // The URL password is masked and the escape byte is read back as the four printable characters
    // \x1b.
    EXPECT_EQ(read.error, "GET http://admin:****@x/\\x1b[2J failed");
    EXPECT_EQ(read.durationMs, 8500);
    EXPECT_EQ(read.verification, "still down");
    // The masking happens before the line is written, so the raw file never holds the password.
    EXPECT_EQ(fileText().find("segredo"), std::string::npos);

    // Without a duration of its own, the end's time less the start's.
    const RunId second = store.begin({kDecember15At0300 + kMinuteMs, script, "now!"});
    // The end carries no duration, so durationMs is (start + 60000 + 4200) - (start + 60000) =
    // 4200.
    store.end(second, {kDecember15At0300 + kMinuteMs + 4200, RecordedOutcome::Completed});
    EXPECT_EQ(readAll(store).runs[1].durationMs, 4200);
}

// The outage keeps the last cause its lines name and the trigger of each run made during
// it; lines written before either was kept read as unknown.
TEST_F(RunStoreTest, AnOutageKeepsItsLastCauseAndTheTriggersOfItsRuns) {
    RunStore store(folder());
    // The cause given at the start is replaced by the cause each later outage line names.
    const OutageId outage =
        store.outageStarted(kDecember15At0300, {{"tcp://r:80", "refused"}}, "gateway");
    const RunId first = store.begin({kDecember15At0300 + kMinuteMs, "/s", "watch"});
    // A run made during the outage that did not recover it; only its trigger is kept.
    EXPECT_TRUE(store.outageRun(outage, first, false, "gateway"));
    const RunId second = store.begin({kDecember15At0300 + 5 * kMinuteMs, "/s", "schedule"});
    EXPECT_TRUE(store.outageRun(outage, second, true, "internet"));
    EXPECT_TRUE(store.outageEnded(outage, kDecember15At0300 + 6 * kMinuteMs, {}, "internet"));
    const OutageId quiet = store.outageStarted(kDecember15At0300 + 7 * kMinuteMs, {}, "dns");
    // The end names no cause, so this outage keeps "dns" from its start.
    EXPECT_TRUE(store.outageEnded(quiet, kDecember15At0300 + 8 * kMinuteMs, {}));

    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.outages.size(), 2u);
    EXPECT_EQ(records.outages[0].cause, "internet");
    ASSERT_EQ(records.outages[0].runs.size(), 2u);
    EXPECT_EQ(records.outages[0].runs[0].trigger, "watch");
    // fixedBy is the trigger of the run marked as recovered, here the second run.
    EXPECT_EQ(records.outages[0].fixedBy(), "schedule");
    EXPECT_EQ(records.outages[1].cause, "dns");
    // No run recovered this outage, so fixedBy is empty.
    EXPECT_EQ(records.outages[1].fixedBy(), "");

    // Lines that carry neither a cause nor a run trigger: the cause reads empty and fixedBy
    // reports "run" in place of a trigger.
    const StoreRecords old = readStoreText(
        "{\"kind\":\"outage-start\",\"outage\":\"o\",\"atMs\":1,\"pid\":1,\"pidStart\":1}\n"
        "{\"kind\":\"outage-run\",\"outage\":\"o\",\"run\":\"r\",\"runStartMs\":2,"
        "\"recovered\":true}\n",
        [](const ProcessMark&) { return false; });
    ASSERT_EQ(old.outages.size(), 1u);
    EXPECT_EQ(old.outages[0].cause, "");
    EXPECT_EQ(old.outages[0].fixedBy(), "run");
}

// A start with no end reads as Running while its process is alive, and as Interrupted once that
// process is gone.
TEST_F(RunStoreTest, ARunOfThisProcessWithoutAnEndIsRunningAndAfterACrashInterrupted) {
    RunStore store(folder());
    store.begin({kDecember15At0300, "/s/vintalo_router.txt", "schedule"});
    EXPECT_EQ(readAll(store).runs.at(0).outcome, RecordedOutcome::Running);

    // A child begins a run and dies before its end.
    inProcesses(1, [this](int) {
        RunStore child(folder());
        return child.begin({kDecember15At0300 + kMinuteMs, "/s/vintalo_router.txt", "now!"})
            .valid();
    });
    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.runs.size(), 2u);
    EXPECT_EQ(records.runs[1].outcome, RecordedOutcome::Interrupted);
    // The parent's own run is unaffected, because the parent is still alive.
    EXPECT_EQ(records.runs[0].outcome, RecordedOutcome::Running);
}

// The first begin creates the folder, the file and a lock file, all owner-only. A later begin
// tightens modes that someone loosened.
TEST_F(RunStoreTest, MakesThePrivateFolderAndFileAndTightensLooseModes) {
    RunStore store(folder());
    ASSERT_TRUE(store.begin({kDecember15At0300, "/s", "schedule"}).valid());
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(storeFile()), 0600);
    EXPECT_EQ(modeOf(folder() + "/records.lock"), 0600);

    ::chmod(folder().c_str(), 0755);
    ::chmod(storeFile().c_str(), 0644);
    ASSERT_TRUE(store.begin({kDecember15At0300, "/s", "schedule"}).valid());
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(storeFile()), 0600);
}

// A symbolic link planted at the file path makes begin, outageStarted and read refuse. The link's
// target stays untouched and a log line names the path.
TEST_F(RunStoreTest, RefusesALinkPlantedAtTheFileOrTheFolder) {
    std::filesystem::create_directories(folder());
    const std::string victim = temp_.write("victim", "precious\n");
    std::filesystem::create_symlink(victim, storeFile());
    RunStore store(folder());
    EXPECT_FALSE(store.begin({kDecember15At0300, "/s", "schedule"}).valid());
    EXPECT_FALSE(store.outageStarted(kDecember15At0300, {}).valid());
    std::string error;
    EXPECT_FALSE(store.read(error));
    EXPECT_NE(error.find("symbolic link; refused"), std::string::npos) << error;
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious\n");
    EXPECT_NE(log_.all().find("run records: " + storeFile() + " is a symbolic link; refused"),
              std::string::npos)
        << log_.all();

    // In the second half the folder path itself is a link to a directory. The store must refuse
    // it, even with a trailing slash, and write nothing through it.
    const std::string elsewhere = temp_.file("elsewhere");
    std::filesystem::create_directories(elsewhere);
    const std::string linkedFolder = temp_.file("linked");
    std::filesystem::create_directory_symlink(elsewhere, linkedFolder);
    RunStore linked(linkedFolder + "/");
    EXPECT_FALSE(linked.begin({kDecember15At0300, "/s", "schedule"}).valid());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(RunStoreTest, RefusesAFolderOfAnotherUser) {
    // Only root can give a folder to another user, so the test is skipped otherwise.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder away";
    }
    std::filesystem::create_directories(folder());
    ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
    RunStore store(folder());
    EXPECT_FALSE(store.begin({kDecember15At0300, "/s", "schedule"}).valid());
    std::string error;
    EXPECT_FALSE(store.read(error));
    EXPECT_NE(error.find("belongs to another user; refused"), std::string::npos) << error;
    // The refusal comes before the store file is created.
    EXPECT_FALSE(std::filesystem::exists(storeFile()));
}

// Reading never creates anything, so a missing folder reads as empty records and stays missing.
TEST_F(RunStoreTest, AStoreNotMadeYetReadsAsEmpty) {
    RunStore store(folder());
    const StoreRecords records = readAll(store);
    EXPECT_TRUE(records.runs.empty());
    EXPECT_FALSE(std::filesystem::exists(folder()));
}

// Simulates a writer that died mid-line: a run-end fragment with no newline at the file's end.
TEST_F(RunStoreTest, ALineCutByACrashDoesNotSwallowTheNextOne) {
    RunStore store(folder());
    const RunId first = store.begin({kDecember15At0300, "/s", "schedule"});
    {
        std::ofstream file(storeFile(), std::ios::app | std::ios::binary);
        file << "{\"kind\":\"run-end\",\"run\":\"" << first.key << "\",\"atMs\":17973";
    }
    // The next append must start on a fresh line. Otherwise the fragment and the new start would
    // merge into one damaged line and the second run would be lost.
    const RunId second = store.begin({kDecember15At0300 + kMinuteMs, "/s", "now!"});
    store.end(second, {kDecember15At0300 + kMinuteMs + 1000, RecordedOutcome::Completed});
    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.runs.size(), 2u);
    // The cut end does not count. The start's process is this test, still alive, so the run reads
    // Running.
    EXPECT_EQ(records.runs[0].outcome, RecordedOutcome::Running);  // its end was cut
    EXPECT_EQ(records.runs[1].trigger, "now!");
    EXPECT_EQ(records.runs[1].outcome, RecordedOutcome::Completed);
}

// With 1200 runs, reading keeps the newest kKeptRuns, so the first 200 drop and the triggers run
// 200 to 1199 in order.
TEST_F(RunStoreTest, KeepsTheLastThousandOf1200RunsInOrder) {
    RunStore store(folder());
    for (int i = 0; i < 1200; ++i) {
        const RunId run = store.begin({kDecember15At0300 + i * kMinuteMs, "/s", std::to_string(i)});
        ASSERT_TRUE(
            store.end(run, {kDecember15At0300 + i * kMinuteMs + 1000, RecordedOutcome::Completed}));
    }
    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.runs.size(), kKeptRuns);
    for (std::size_t i = 0; i < kKeptRuns; ++i) {
        ASSERT_EQ(records.runs[i].trigger, std::to_string(200 + i));
        ASSERT_TRUE(records.runs[i].ended);
    }
}

// The outage starts before every run and is recovered by the last one. Compaction must keep it,
// and its run line, even though its start is the oldest line in the file.
TEST_F(RunStoreTest, CompactsAGrownFileWithoutLosingTheLastThousand) {
    RunStore store(folder());
    const OutageId outage = store.outageStarted(kDecember15At0300, {{"ping 10.0.0.1", "timeout"}});
    // 100 starts past kCompactAfterStarts force exactly one compaction partway through the loop.
    const int runs = static_cast<int>(RunStore::kCompactAfterStarts) + 100;
    for (int i = 0; i < runs; ++i) {
        const RunId run = store.begin({kDecember15At0300 + i * kMinuteMs, "/s", std::to_string(i)});
        store.end(run, {kDecember15At0300 + i * kMinuteMs + 1000, RecordedOutcome::Completed});
        if (i == runs - 1) {
            store.outageRun(outage, run, true);
        }
    }
    store.outageEnded(outage, kDecember15At0300 + runs * kMinuteMs, {});
    // Compacted at the 1501st run to the last 1000; 99 more since.
    EXPECT_EQ(countStarts(fileText()).runs, kKeptRuns + 99);
    // Compaction leaves no temporary file behind, and the replacement file keeps mode 0600.
    EXPECT_FALSE(std::filesystem::exists(storeFile() + ".tmp"));
    EXPECT_EQ(modeOf(storeFile()), 0600);
    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.runs.size(), kKeptRuns);
    // The newest kKeptRuns runs, from index runs - 1000 through runs - 1.
    EXPECT_EQ(records.runs.front().trigger, std::to_string(runs - 1000));
    EXPECT_EQ(records.runs.back().trigger, std::to_string(runs - 1));
    for (const RunRecord& run : records.runs) {
        ASSERT_TRUE(run.ended) << run.trigger;
    }
    ASSERT_EQ(records.outages.size(), 1u);
    EXPECT_EQ(records.outages[0].state, OutageState::Ended);
    EXPECT_EQ(records.outages[0].runs.size(), 1u);
}

// Outage starts are counted on their own. One outage past kCompactAfterStarts cuts the file to
// kKeptOutages outages, while the single run is kept.
TEST_F(RunStoreTest, CompactsOutagesAsWell) {
    RunStore store(folder());
    const RunId run = store.begin({kDecember15At0300, "/s", "schedule"});
    const int outages = static_cast<int>(RunStore::kCompactAfterStarts) + 1;
    for (int i = 0; i < outages; ++i) {
        const OutageId outage =
            store.outageStarted(kDecember15At0300 + i * kMinuteMs, {{"probe", std::to_string(i)}});
        store.outageEnded(outage, kDecember15At0300 + i * kMinuteMs + 1000, {});
    }
    EXPECT_EQ(countStarts(fileText()).outages, kKeptOutages);
    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.outages.size(), kKeptOutages);
    // Each outage's probe error text holds its loop index, so the oldest kept one is outages -
    // 1000.
    EXPECT_EQ(records.outages.front().probeErrors.at(0).error, std::to_string(outages - 1000));
    EXPECT_EQ(records.outages.back().probeErrors.at(0).error, std::to_string(outages - 1));
    ASSERT_EQ(records.runs.size(), 1u);
    EXPECT_EQ(records.runs[0].id, run.key);
}

// The run's start and end lines as another tool writes them: a blank after each ":" and
// ",", the keys in another order.
std::string spacedRun(int i) {
    const std::string id = "hand" + std::to_string(i);
    const std::string at = std::to_string(kDecember15At0300 + i * kMinuteMs);
    return "{\"run\": \"" + id + "\", \"kind\": \"run-start\", \"atMs\": " + at +
           ", \"script\": \"/s\", \"trigger\": \"" + std::to_string(i) +
           "\", \"pid\": 1, \"pidStart\": 1}\n{\"kind\": \"run-end\", \"run\": \"" + id +
           "\", \"atMs\": " + at +
           ", \"outcome\": \"completed\", \"line\": 0, \"durationMs\": 0}\n";
}

// Every store line ends in a newline, so this counts whole lines.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Starts written with blanks must count toward compaction just like the store's own lines.
TEST_F(RunStoreTest, AFileWrittenWithBlanksIsCompactedToo) {
    const int runs = static_cast<int>(RunStore::kCompactAfterStarts) + 1;
    std::string text;
    for (int i = 0; i < runs; ++i) {
        text += spacedRun(i);
    }
    writeStore(text);
    RunStore store(folder());
    ASSERT_EQ(readAll(store).runs.size(), kKeptRuns);
    const RunId run = store.begin({kDecember15At0300 + runs * kMinuteMs, "/s", "now!"});
    ASSERT_TRUE(run.valid());
    const std::string compacted = fileText();
    // The last 999 runs as written, and the new start.
    EXPECT_EQ(lineCount(compacted), 2 * kKeptRuns - 1) << "not compacted";
    // Kept lines are copied byte for byte rather than reformatted, so a spaced run is found
    // verbatim.
    EXPECT_NE(compacted.find(spacedRun(runs - kKeptRuns + 1)), std::string::npos)
        << "kept as written";
    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.runs.size(), kKeptRuns);
    EXPECT_EQ(records.runs.front().trigger, std::to_string(runs - kKeptRuns + 1));
    EXPECT_EQ(records.runs.back().id, run.key);
}

// A file larger than a reading takes (the cap is small here) is read from its end, and
// the records say so; the next start compacts it to what it keeps.
TEST_F(RunStoreTest, OnlyTheEndOfAFileOverTheCapIsReadAndTheNextStartCompactsIt) {
    // A 16 KiB cap passed to the constructor stands in for the real read cap, so a small file can
    // exceed it.
    constexpr std::size_t kCap = 16 * 1024;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += spacedRun(i);
    }
    ASSERT_GT(text.size(), kCap);
    writeStore(text);
    RunStore store(folder(), kCap);
    StoreRecords records = readAll(store);
    // cut() reports the partial read, readBytes equals the cap and fileBytes is the whole file.
    EXPECT_TRUE(records.cut());
    EXPECT_EQ(records.fileBytes, text.size());
    EXPECT_EQ(records.readBytes, kCap);
    ASSERT_FALSE(records.runs.empty());
    EXPECT_LT(records.runs.size(), 200u);
    EXPECT_EQ(records.runs.back().trigger, "199");
    // Runs whose start fell before the read window are dropped along with their ends, so every run
    // read is whole.
    for (const RunRecord& run : records.runs) {
        EXPECT_TRUE(run.ended) << run.trigger;
    }
    const std::size_t readRuns = records.runs.size();

    const RunId run = store.begin({kDecember15At0300 + 200 * kMinuteMs, "/s", "now!"});
    ASSERT_TRUE(run.valid());
    // The begin compacts the file to what it keeps, so a later read is whole again.
    EXPECT_LE(fileText().size(), kCap);
    records = readAll(store);
    EXPECT_FALSE(records.cut());
    ASSERT_GE(records.runs.size(), readRuns);
    EXPECT_EQ(records.runs.back().id, run.key);
    // The old last run sits just before the new start.
    EXPECT_EQ(records.runs[records.runs.size() - 2].trigger, "199");
}

// The real cap: a file grown past it by lines too long to be store lines is read from its
// end and compacted at the next start; such a line is skipped without being held.
TEST_F(RunStoreTest, AFileOverThirtyTwoMebibytesIsCompactedAtTheNextStart) {
    // Each junk line is one byte over the line limit, and enough of them are written to pass
    // kReadCap.
    const std::string junk(kMaxStoreLineBytes + 1, 'x');
    std::string text;
    for (std::size_t size = 0; size <= RunStore::kReadCap; size += junk.size() + 1) {
        text += junk + "\n";
    }
    text += spacedRun(0);
    // This start is too long to be a store line because its trigger alone is kMaxStoreLineBytes
    // bytes. Reading skips it, so only runs 0 and 1 are found.
    text += formatEventLine(
        RunStarted{"long", kDecember15At0300, "/s", std::string(kMaxStoreLineBytes, 't'), {}});
    text += spacedRun(1);
    writeStore(text);
    // Frees the more than 32 MiB of text before the store reads the file.
    text.clear();
    text.shrink_to_fit();

    RunStore store(folder());
    StoreRecords records = readAll(store);
    EXPECT_TRUE(records.cut());
    ASSERT_EQ(records.runs.size(), 2u);
    EXPECT_EQ(records.runs[0].trigger, "0");
    EXPECT_EQ(records.runs[1].trigger, "1");

    const RunId run = store.begin({kDecember15At0300 + 2 * kMinuteMs, "/s", "now!"});
    ASSERT_TRUE(run.valid());
    // After compaction only the three runs remain, so the file is small.
    EXPECT_LT(fileText().size(), 4096u);
    records = readAll(store);
    EXPECT_FALSE(records.cut());
    ASSERT_EQ(records.runs.size(), 3u);
    EXPECT_EQ(records.runs[2].id, run.key);
    // Neither the cut read, the oversized lines nor the compaction logs anything.
    EXPECT_EQ(log_.all(), "");
}

// Two children each append 500 starts at once. No line may be cut or interleaved, and each
// writer's runs must appear in its own order.
TEST_F(RunStoreTest, TwoWritersAtOnceLeaveOnlyWholeLines) {
    inProcesses(2, [this](int writer) {
        RunStore store(folder());
        for (int i = 0; i < 500; ++i) {
            if (!store
                     .begin({kDecember15At0300 + i, "/s",
                             std::to_string(writer) + "/" + std::to_string(i)})
                     .valid()) {
                return false;
            }
        }
        return true;
    });
    const std::string text = fileText();
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the last line is not whole";
        // Every line up to its newline must parse as a store event.
        ASSERT_TRUE(parseEventLine(text.substr(start, end - start))) << "line " << lines;
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 1000u);
    RunStore store(folder());
    std::map<int, int> next;
    for (const RunRecord& run : readAll(store).runs) {
        // stoi stops at the '/', so this yields the writer's number.
        const int writer = std::stoi(run.trigger);
        // Each writer's runs must appear as 0, 1, 2 and so on, with none lost or reordered.
        EXPECT_EQ(run.trigger, std::to_string(writer) + "/" + std::to_string(next[writer]++));
    }
    EXPECT_EQ(next[0], 500);
    EXPECT_EQ(next[1], 500);
}

// 2000 starts in total pass kCompactAfterStarts, so compactions run while the other writer keeps
// appending. Every kept run must still have its end.
TEST_F(RunStoreTest, TwoWritersAtOnceLoseNoEndToACompaction) {
    constexpr int kRunsEach = 1000;
    inProcesses(2, [this](int writer) {
        RunStore store(folder());
        for (int i = 0; i < kRunsEach; ++i) {
            const RunId run = store.begin(
                {kDecember15At0300 + i, "/s", std::to_string(writer) + "/" + std::to_string(i)});
            if (!store.end(run, {kDecember15At0300 + i + 1, RecordedOutcome::Completed})) {
                return false;
            }
        }
        return true;
    });
    RunStore store(folder());
    const StoreRecords records = readAll(store);
    ASSERT_EQ(records.runs.size(), kKeptRuns);
    std::map<int, int> last{{0, -1}, {1, -1}};
    for (const RunRecord& run : records.runs) {
        EXPECT_TRUE(run.ended) << run.trigger;
        const int writer = std::stoi(run.trigger);
        const int number = std::stoi(run.trigger.substr(run.trigger.find('/') + 1));
        // Within each writer, kept runs keep rising numbers.
        EXPECT_GT(number, last[writer]) << run.trigger;
        last[writer] = number;
    }
    EXPECT_EQ(last[0], kRunsEach - 1);
    EXPECT_EQ(last[1], kRunsEach - 1);
    // Compaction has kept the file's start count within the threshold.
    EXPECT_LE(countStarts(fileText()).runs, RunStore::kCompactAfterStarts);
    EXPECT_EQ(log_.all(), "");
}

}  // namespace
}  // namespace vintalo
