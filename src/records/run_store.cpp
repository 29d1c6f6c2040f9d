#include "records/run_store.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "common/run_log.h"
#include "records/record_text.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// Shorter than any start line this program writes (its fixed part alone takes 140 bytes).
constexpr std::size_t kShortestRunStartBytes = 120;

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

RunStore::RunStore(std::string directory)
    : folder_(std::move(directory)), process_(currentProcessMark()) {}

RunId RunStore::begin(const RunStart& start) {
    RunStarted event;
    event.run = newKey();
    event.atMs = recordTime(start.startMs);
    event.script = escapeControlBytes(realScriptPath(start.scriptPath));
    event.trigger = recordText(start.trigger);
    event.process = process_;
    std::size_t fileSize = 0;
    if (!append(event, &fileSize)) {
        return {};
    }
    compactWhenGrown(fileSize);
    return {event.run, event.atMs};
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
    return append(event);
}

bool RunStore::addVerification(const RunId& run, std::string_view text) {
    return run.valid() && append(RunVerified{run.key, recordText(text)});
}

OutageId RunStore::outageStarted(std::int64_t startMs, const std::vector<ProbeError>& probeErrors) {
    OutageStarted event;
    event.outage = newKey();
    event.atMs = recordTime(startMs);
    event.process = process_;
    event.probes = cleanProbeErrors(probeErrors);
    return append(event) ? OutageId{event.outage} : OutageId{};
}

bool RunStore::outageRun(const OutageId& outage, const RunId& run, bool recovered) {
    return outage.valid() && run.valid() &&
           append(OutageRunMade{outage.key, run.key, run.startMs, recovered});
}

bool RunStore::outageEnded(const OutageId& outage, std::int64_t endMs,
                           const std::vector<ProbeError>& probeErrors) {
    return outage.valid() &&
           append(OutageEnded{outage.key, recordTime(endMs), cleanProbeErrors(probeErrors)});
}

std::optional<StoreRecords> RunStore::read(std::string& error) const {
    std::string text;
    if (!folder_.readText(kFileName, text, error)) {
        return std::nullopt;
    }
    return readStoreText(text, isProcessRunning);
}

bool RunStore::append(const StoreEvent& event, std::size_t* fileSize) {
    std::string error;
    if (!folder_.appendLine(kFileName, formatEventLine(event), error, fileSize)) {
        reportFailure(error);
        return false;
    }
    lastFailure_.clear();
    return true;
}

// A file too small to hold that many starts is not read; a larger one is counted on a
// read without the lock, which is cheap and usually says "not yet"; and counted again
// under the lock, as another process may have compacted meanwhile.
void RunStore::compactWhenGrown(std::size_t fileSize) {
    if (fileSize < kCompactAfterRuns * kShortestRunStartBytes) {
        return;
    }
    std::string text;
    std::string error;
    if (!folder_.readText(kFileName, text, error) || countRunStarts(text) <= kCompactAfterRuns) {
        return;
    }
    const bool compacted = folder_.rewriteFile(
        kFileName,
        [](const std::string& current, std::string& replaced) {
            if (countRunStarts(current) <= kCompactAfterRuns) {
                return false;
            }
            replaced = compactStoreText(current);
            return true;
        },
        error);
    if (!compacted) {
        reportFailure(error);
    }
}

void RunStore::reportFailure(const std::string& error) {
    if (error != lastFailure_) {
        lastFailure_ = error;
        logEvent("run records: " + error);
    }
}

}  // namespace vintalo
