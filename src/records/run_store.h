#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/process_mark.h"
#include "records/recorded_outcome.h"
#include "records/store_contents.h"
#include "records/store_event.h"
#include "records/store_file.h"
#include "records/store_reader.h"

namespace vintalo {

// A run begun in the store; an invalid one (the store could not be written) makes the
// calls that take it do nothing.
struct RunId {
    std::string key;
    std::int64_t startMs = 0;
    std::string trigger = {};  // as recorded: "schedule", "watch"...
    bool valid() const { return !key.empty(); }
};

struct OutageId {
    std::string key;
    bool valid() const { return !key.empty(); }
};

struct RunStart {
    std::int64_t startMs = 0;  // currentEpochMs() when the run begins
    std::string scriptPath;    // recorded as its real path
    std::string trigger;       // triggerName() of its TriggerKind: "schedule", "now!", ...
};

struct RunEnd {
    RunEnd(std::int64_t end, RecordedOutcome how) : endMs(end), outcome(how) {}
    RunEnd(std::int64_t end, RecordedOutcome how, int failingLine, std::string keyword,
           std::string errorText)
        : endMs(end),
          outcome(how),
          line(failingLine),
          command(std::move(keyword)),
          error(std::move(errorText)) {}

    std::int64_t endMs = 0;
    RecordedOutcome outcome = RecordedOutcome::Completed;
    int line = 0;         // the failing line, 0 for none
    std::string command;  // its command keyword, e.g. "conectar"
    std::string error;    // the error text; masked again and cleaned here
    // From the caller's steady clock; without it, the end's time less the start's.
    std::optional<std::int64_t> durationMs;
    std::string step = {};  // the step of the script it ran; empty for none
};

// The run records and the outage ledger of one user: the file records.jsonl in
// `directory` (stateDirectory()), one JSON line an event. Each call appends one whole line
// at once, so processes of different scripts may write together; a process that dies
// mid-run leaves a start without an end, read as interrupted. The file keeps the last
// kKeptRuns runs and kKeptOutages outages: when it holds more than kCompactAfterStarts
// start lines of either (each line read as JSON, however it is spaced), or is larger than
// kReadCap, begin() or outageStarted() rewrites it with the last of both.
//
// Writing never throws and never stops a run: a call that cannot write returns false (or
// an invalid id) and says why in the run log, once until a write succeeds again. One
// object is used from one thread; processes share the file.
class RunStore {
  public:
    static constexpr const char* kFileName = "records.jsonl";
    static constexpr std::size_t kCompactAfterStarts = 1500;
    // The most of the file's end that is read. The lines of the runs and outages kept take
    // a few megabytes at most; a larger file was grown by hand or by another tool, and the
    // next start compacts it.
    static constexpr std::size_t kReadCap = std::size_t{32} << 20;

    // `readCap`: the most of the file's end that a reading takes; tests give a small one.
    explicit RunStore(std::string directory, std::size_t readCap = kReadCap);

    RunId begin(const RunStart& start);
    bool end(const RunId& run, const RunEnd& end);
    // After the run, once the probes said: "recovered after 47 s", "still down".
    bool addVerification(const RunId& run, std::string_view text);

    // `cause` is the outage's cause as watch mode words it ("link", "gateway", "dns",
    // "portal", "internet"): at its start, when a run was made, at its end; empty leaves
    // it as it was.
    OutageId outageStarted(std::int64_t startMs, const std::vector<ProbeError>& probeErrors,
                           std::string_view cause = {});
    // A run made during the outage; call again once it is known whether it recovered.
    // `step`: the step of the script the run ran; empty for none. `ended` tells how the run
    // ended where that says more than `recovered` ("credentials-refused").
    bool outageRun(const OutageId& outage, const RunId& run, bool recovered,
                   std::string_view cause = {}, std::string_view step = {},
                   std::string_view ended = {});
    bool outageEnded(const OutageId& outage, std::int64_t endMs,
                     const std::vector<ProbeError>& probeErrors, std::string_view cause = {});

    // What `query` keeps, oldest first, read line by line from the last readCap bytes of
    // the file (the records say when that was not the whole file); nullopt with `error`
    // when the store cannot be read (a store not made yet reads as empty).
    std::optional<StoreRecords> read(std::string& error, const StoreQuery& query = {}) const;

    std::string filePath() const { return folder_.path() + "/" + kFileName; }

  private:
    bool append(const StoreEvent& event, FileFacts* file = nullptr);
    void compactWhenGrown(const FileFacts& file);
    void reportFailure(const std::string& error);

    StoreFolder folder_;
    ProcessMark process_;
    std::size_t readCap_;
    std::string lastFailure_;
    // The file whose starts were last counted with where the count stopped, its starts up
    // to there, and the size below which it cannot have grown past kCompactAfterStarts.
    FileFacts counted_;
    StartCounts countedStarts_;
    std::size_t countAgainAtSize_ = 0;
};

}  // namespace vintalo
