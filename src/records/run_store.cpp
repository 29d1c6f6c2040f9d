#include "records/run_store.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "log/run_log.h"
#include "records/record_text.h"
#include "records/record_time.h"
#include "records/store_reader.h"

namespace vintalo {

namespace {

// Shorter than any start line this program writes (its fixed part alone takes 140 bytes).
constexpr std::size_t kShortestStartBytes = 120;

bool hasGrown(const StartCounts& starts) {
    return starts.runs > RunStore::kCompactAfterStarts ||
           starts.outages > RunStore::kCompactAfterStarts;
}

std::string newKey() {
    std::random_device random;
    const std::uint64_t value = (std::uint64_t{random()} << 32) ^ random();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::int64_t recordTime(std::int64_t ms) {
    return std::clamp<std::int64_t>(ms, 0, kLatestRecordMs);
}

std::vector<ProbeError> cleanProbeErrors(const std::vector<ProbeError>& probes) {
    std::vector<ProbeError> clean;
    clean.reserve(probes.size());
    for (const ProbeError& probe : probes) {
        clean.push_back({recordText(probe.probe), recordText(probe.error)});
    }
    return clean;
}

}  // namespace

RunStore::RunStore(std::string directory, std::size_t readCap)
    : folder_(std::move(directory)), process_(currentProcessMark()), readCap_(readCap) {}

RunId RunStore::begin(const RunStart& start) {
    RunStarted event;
    event.run = newKey();
    event.atMs = recordTime(start.startMs);
    event.script = escapeControlBytes(realScriptPath(start.scriptPath));
    event.trigger = recordText(start.trigger);
    event.process = process_;
    FileFacts file;
    if (!append(event, &file)) {
        return {};
    }
    compactWhenGrown(file);
    return {event.run, event.atMs, event.trigger};
}

bool RunStore::end(const RunId& run, const RunEnd& end) {
    if (!run.valid()) {
        return false;
    }
    RunEnded event;
    event.run = run.key;
    event.atMs = recordTime(end.endMs);
    event.outcome =
        end.outcome == RecordedOutcome::Running ? RecordedOutcome::Interrupted : end.outcome;
    event.line = std::max(end.line, 0);
    event.command = recordText(end.command);
    event.error = recordText(end.error);
    event.durationMs = recordTime(end.durationMs.value_or(event.atMs - run.startMs));
    event.step = recordText(end.step);
    return append(event);
}

bool RunStore::addVerification(const RunId& run, std::string_view text) {
    return run.valid() && append(RunVerified{run.key, recordText(text)});
}

OutageId RunStore::outageStarted(std::int64_t startMs, const std::vector<ProbeError>& probeErrors,
                                 std::string_view cause) {
    OutageStarted event;
    event.cause = recordText(cause);
    event.outage = newKey();
    event.atMs = recordTime(startMs);
    event.process = process_;
    event.probes = cleanProbeErrors(probeErrors);
    FileFacts file;
    if (!append(event, &file)) {
        return {};
    }
    compactWhenGrown(file);
    return {event.outage};
}

bool RunStore::outageRun(const OutageId& outage, const RunId& run, bool recovered,
                         std::string_view cause, std::string_view step, std::string_view ended) {
    return outage.valid() && run.valid() &&
           append(OutageRunMade{outage.key, run.key, run.startMs, recovered,
                                recordText(run.trigger), recordText(cause), recordText(step),
                                recordText(ended)});
}

bool RunStore::outageEnded(const OutageId& outage, std::int64_t endMs,
                           const std::vector<ProbeError>& probeErrors, std::string_view cause) {
    return outage.valid() && append(OutageEnded{outage.key, recordTime(endMs),
                                                cleanProbeErrors(probeErrors), recordText(cause)});
}

std::optional<StoreRecords> RunStore::read(std::string& error, const StoreQuery& query) const {
    StoreReader reader(query);
    LinesRead read;
    if (!folder_.readLines(
            kFileName, [&reader](std::string_view line) { reader.line(line); }, error, readCap_,
            &read)) {
        return std::nullopt;
    }
    StoreRecords records = reader.takeRecords(isProcessRunning);
    records.fileBytes = read.file.size;
    records.readBytes = read.file.size - read.skipped;
    return records;
}

bool RunStore::append(const StoreEvent& event, FileFacts* file) {
    std::string error;
    if (!folder_.appendLine(kFileName, formatEventLine(event), error, file)) {
        reportFailure(error);
        return false;
    }
    lastFailure_.clear();
    return true;
}

// Every start line this program writes is longer than kShortestStartBytes: a file too
// small for kCompactAfterStarts of them, or one that has grown by less than the starts it
// lacked when it was counted, cannot hold too many, and is not read. The same file is
// counted on from where its last count stopped, as lines are only ever appended; a
// compaction (by this process or another) makes another file, which is counted anew.
// The count is made on a read without the lock and made again under it, as another
// process may compact meanwhile. A file larger than a reading takes is compacted at once:
// only its end is read, and it would otherwise be read at every start.
void RunStore::compactWhenGrown(const FileFacts& file) {
    const bool tooLarge = file.size > readCap_;
    const bool sameFile = file.inode == counted_.inode && file.size >= counted_.size;
    if (!tooLarge && (file.size < kCompactAfterStarts * kShortestStartBytes ||
                      (sameFile && file.size < countAgainAtSize_))) {
        return;
    }
    std::string error;
    if (!tooLarge) {
        const std::size_t from = sameFile ? counted_.size : 0;
        StoreReader counter(StoreQuery{0, 0, std::nullopt});
        LinesRead read;
        if (!folder_.readLines(
                kFileName, [&counter](std::string_view line) { counter.line(line); }, error,
                readCap_, &read, from)) {
            return;
        }
        StartCounts starts = counter.starts();
        if (read.skipped == from && read.file.inode == file.inode) {
            if (sameFile) {
                starts.runs += countedStarts_.runs;
                starts.outages += countedStarts_.outages;
            }
            counted_ = {read.file.inode, read.end};
            countedStarts_ = starts;
            if (!hasGrown(starts)) {
                const std::size_t most = std::max(starts.runs, starts.outages);
                countAgainAtSize_ =
                    read.end + (kCompactAfterStarts + 1 - most) * kShortestStartBytes;
                return;
            }
        }
        // Otherwise the file was replaced, cut short or outgrew a reading meanwhile: the
        // reading under the lock decides.
    }
    StoreReader compactor({}, true);
    const bool compacted = folder_.rewriteFile(
        kFileName, [&compactor](std::string_view line) { compactor.line(line); },
        [&compactor](const LinesRead& read, std::string& replaced) {
            if (read.skipped == 0 && !hasGrown(compactor.starts())) {
                return false;
            }
            replaced = compactor.compactedText();
            return true;
        },
        error, readCap_);
    if (!compacted) {
        reportFailure(error);
    }
    counted_ = {};  // the new file is counted at the next start
}

void RunStore::reportFailure(const std::string& error) {
    if (error != lastFailure_) {
        lastFailure_ = error;
        logEvent("run records: " + error);
    }
}

}  // namespace vintalo
