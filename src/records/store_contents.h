#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/process_mark.h"
#include "records/recorded_outcome.h"
#include "records/store_event.h"

namespace vintalo {

// The store keeps the last kKeptRuns runs and the last kKeptOutages outages; reading shows
// no more than that, and compaction keeps exactly that.
inline constexpr std::size_t kKeptRuns = 1000;
inline constexpr std::size_t kKeptOutages = 1000;

// One run, merged from its start, end and verification lines.
struct RunRecord {
    std::string id;
    std::int64_t startMs = 0;
    std::string scriptPath;
    std::string trigger;
    // Without an end: Running while the process that began it runs, else Interrupted.
    RecordedOutcome outcome = RecordedOutcome::Interrupted;
    bool ended = false;
    std::int64_t endMs = 0;       // when ended
    std::int64_t durationMs = 0;  // when ended
    int line = 0;                 // the failing line, 0 for none
    std::string command;          // its command keyword
    std::string error;
    std::string verification;  // "recovered after 47 s", "still down", or empty
    std::string step;          // the step of the script it ran; empty for none
};

enum class OutageState {
    Ended,
    Ongoing,     // no end yet, and the process that saw it begin still runs
    UnknownEnd,  // no end, and that process is gone
};

struct OutageRun {
    std::string run;
    std::int64_t startMs = 0;
    bool recovered = false;
    std::string trigger = {};  // "watch", "schedule"...; empty in records older than it
    std::string step = {};     // the step of the script it ran; empty for none
    std::string ended = {};    // "credentials-refused", or empty
};

// One outage, merged from its start, run and end lines.
struct OutageRecord {
    std::string id;
    std::int64_t startMs = 0;
    OutageState state = OutageState::UnknownEnd;
    std::int64_t endMs = 0;  // when Ended
    // Each probe's last error: those the start named, updated by those the end named.
    std::vector<ProbeError> probeErrors;
    std::vector<OutageRun> runs;  // in the order they were made
    // What the probes put the outage down to ("link", "gateway", "dns", "portal",
    // "internet"), the last one its lines name; empty (unknown) in records older than it.
    std::string cause;

    std::int64_t durationMs() const {
        return state == OutageState::Ended && endMs > startMs ? endMs - startMs : 0;
    }
    bool recoveredByRun() const;
    // The trigger of the run after which the line came back ("watch", "schedule"...);
    // "run" for such a run recorded without one; with the step it ran first when it ran
    // one ("reiniciar (watch)"); empty when it came back by itself.
    std::string fixedBy() const;
};

// Oldest first, in the order their starts were written.
struct StoreRecords {
    std::vector<RunRecord> runs;
    std::vector<OutageRecord> outages;
    // The size of the file they were read from, and how much of its end was read: less
    // when the file was larger than a reading takes.
    std::size_t fileBytes = 0;
    std::size_t readBytes = 0;
    bool cut() const { return readBytes < fileBytes; }
};

// Whether the process that wrote a start line still runs (isProcessRunning, or a stand-in).
using ProcessCheck = std::function<bool(const ProcessMark&)>;

// How many run and outage start lines a store holds (the trigger of a compaction).
struct StartCounts {
    std::size_t runs = 0;
    std::size_t outages = 0;
};

// The records of the store's text, read as StoreReader reads it: damaged lines and lines
// of a kind this program does not know are skipped; an end, verification or run line
// whose start is not before it is ignored, as are a second start and a second end of the
// same run or outage.
StoreRecords readStoreText(std::string_view text, const ProcessCheck& isRunning);

// The store's text with only the lines that count for the last kKeptRuns runs and
// kKeptOutages outages, in their order; reading it gives the same records as reading
// `text`.
std::string compactStoreText(std::string_view text);

// The run and outage start lines of `text`, each line read as JSON: a valid line counts
// however its writer spaced it.
StartCounts countStarts(std::string_view text);

// The path a script is recorded under: its real path, or the path as given when it
// cannot be resolved.
std::string realScriptPath(const std::string& path);

}  // namespace vintalo
