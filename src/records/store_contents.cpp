#include "records/store_contents.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vintalo {

namespace {

struct ScannedLine {
    std::string_view text;
    std::optional<StoreEvent> event;
};

std::vector<ScannedLine> scanLines(std::string_view text) {
    std::vector<ScannedLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        lines.push_back({line, parseEventLine(line)});
        start = end + 1;
    }
    return lines;
}

// The run or outage a line belongs to; `isRun` says which.
const std::string& ownerOf(const StoreEvent& event, bool& isRun) {
    return std::visit(
        [&isRun](const auto& e) -> const std::string& {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, RunStarted> || std::is_same_v<Event, RunEnded> ||
                          std::is_same_v<Event, RunVerified>) {
                isRun = true;
                return e.run;
            } else {
                isRun = false;
                return e.outage;
            }
        },
        event);
}

std::unordered_set<std::string> lastOf(const std::vector<std::string>& keys, std::size_t count) {
    const std::size_t first = keys.size() > count ? keys.size() - count : 0;
    return {keys.begin() + static_cast<std::ptrdiff_t>(first), keys.end()};
}

// The runs and outages kept: the last ones by the place of their first start line.
struct KeptOwners {
    std::unordered_set<std::string> runs;
    std::unordered_set<std::string> outages;
};

KeptOwners keptOwners(const std::vector<ScannedLine>& lines) {
    std::vector<std::string> runs;
    std::vector<std::string> outages;
    std::unordered_set<std::string> seen;
    for (const ScannedLine& line : lines) {
        if (!line.event) {
            continue;
        }
        if (const auto* start = std::get_if<RunStarted>(&*line.event)) {
            if (seen.insert("r" + start->run).second) {
                runs.push_back(start->run);
            }
        } else if (const auto* outage = std::get_if<OutageStarted>(&*line.event)) {
            if (seen.insert("o" + outage->outage).second) {
                outages.push_back(outage->outage);
            }
        }
    }
    return {lastOf(runs, kKeptRuns), lastOf(outages, kKeptOutages)};
}

bool isKept(const KeptOwners& kept, const StoreEvent& event) {
    bool isRun = false;
    const std::string& owner = ownerOf(event, isRun);
    return isRun ? kept.runs.count(owner) > 0 : kept.outages.count(owner) > 0;
}

void updateProbeErrors(std::vector<ProbeError>& errors, const std::vector<ProbeError>& latest) {
    for (const ProbeError& probe : latest) {
        bool found = false;
        for (ProbeError& known : errors) {
            if (known.probe == probe.probe) {
                known.error = probe.error;
                found = true;
            }
        }
        if (!found) {
            errors.push_back(probe);
        }
    }
}

// Merges the events of the kept runs and outages, line by line.
class Merger {
  public:
    void add(const StoreEvent& event) { std::visit(*this, event); }

    void operator()(const RunStarted& e) {
        if (runIndex_.count(e.run) == 0) {
            runIndex_[e.run] = records_.runs.size();
            RunRecord run;
            run.id = e.run;
            run.startMs = e.atMs;
            run.scriptPath = e.script;
            run.trigger = e.trigger;
            records_.runs.push_back(std::move(run));
            runProcesses_.push_back(e.process);
        }
    }
    void operator()(const RunEnded& e) {
        RunRecord* run = findRun(e.run);
        if (run == nullptr || run->ended) {
            return;
        }
        run->ended = true;
        run->outcome = e.outcome;
        run->endMs = e.atMs;
        run->durationMs = e.durationMs;
        run->line = e.line;
        run->command = e.command;
        run->error = e.error;
    }
    void operator()(const RunVerified& e) {
        if (RunRecord* run = findRun(e.run)) {
            run->verification = e.text;
        }
    }
    void operator()(const OutageStarted& e) {
        if (outageIndex_.count(e.outage) == 0) {
            outageIndex_[e.outage] = records_.outages.size();
            OutageRecord outage;
            outage.id = e.outage;
            outage.startMs = e.atMs;
            outage.probeErrors = e.probes;
            records_.outages.push_back(std::move(outage));
            outageProcesses_.push_back(e.process);
            outageEnded_.push_back(false);
        }
    }
    void operator()(const OutageRunMade& e) {
        OutageRecord* outage = findOutage(e.outage);
        if (outage == nullptr) {
            return;
        }
        for (OutageRun& run : outage->runs) {
            if (run.run == e.run) {
                run = {e.run, e.runStartMs, e.recovered};
                return;
            }
        }
        outage->runs.push_back({e.run, e.runStartMs, e.recovered});
    }
    void operator()(const OutageEnded& e) {
        OutageRecord* outage = findOutage(e.outage);
        if (outage == nullptr || outageEnded_[outageIndex_[e.outage]]) {
            return;
        }
        outageEnded_[outageIndex_[e.outage]] = true;
        outage->state = OutageState::Ended;
        outage->endMs = e.atMs;
        updateProbeErrors(outage->probeErrors, e.probes);
    }

    StoreRecords finish(const ProcessCheck& isRunning) {
        for (std::size_t i = 0; i < records_.runs.size(); ++i) {
            RunRecord& run = records_.runs[i];
            if (!run.ended) {
                run.outcome = isRunning(runProcesses_[i]) ? RecordedOutcome::Running
                                                          : RecordedOutcome::Interrupted;
            }
        }
        for (std::size_t i = 0; i < records_.outages.size(); ++i) {
            if (!outageEnded_[i]) {
                records_.outages[i].state =
                    isRunning(outageProcesses_[i]) ? OutageState::Ongoing : OutageState::UnknownEnd;
            }
        }
        return std::move(records_);
    }

  private:
    RunRecord* findRun(const std::string& id) {
        const auto found = runIndex_.find(id);
        return found == runIndex_.end() ? nullptr : &records_.runs[found->second];
    }
    OutageRecord* findOutage(const std::string& id) {
        const auto found = outageIndex_.find(id);
        return found == outageIndex_.end() ? nullptr : &records_.outages[found->second];
    }

    StoreRecords records_;
    std::unordered_map<std::string, std::size_t> runIndex_;
    std::unordered_map<std::string, std::size_t> outageIndex_;
    std::vector<ProcessMark> runProcesses_;
    std::vector<ProcessMark> outageProcesses_;
    std::vector<bool> outageEnded_;
};

}  // namespace

bool OutageRecord::recoveredByRun() const {
    for (const OutageRun& run : runs) {
        if (run.recovered) {
            return true;
        }
    }
    return false;
}

StoreRecords readStoreText(std::string_view text, const ProcessCheck& isRunning) {
    const std::vector<ScannedLine> lines = scanLines(text);
    const KeptOwners kept = keptOwners(lines);
    Merger merger;
    for (const ScannedLine& line : lines) {
        if (line.event && isKept(kept, *line.event)) {
            merger.add(*line.event);
        }
    }
    return merger.finish(isRunning);
}

std::string compactStoreText(std::string_view text) {
    const std::vector<ScannedLine> lines = scanLines(text);
    const KeptOwners kept = keptOwners(lines);
    std::string compacted;
    std::unordered_set<std::string> started;
    for (const ScannedLine& line : lines) {
        if (!line.event || !isKept(kept, *line.event)) {
            continue;
        }
        // A second start of the same run or outage is ignored on reading: it goes.
        if (const auto* start = std::get_if<RunStarted>(&*line.event)) {
            if (!started.insert("r" + start->run).second) {
                continue;
            }
        } else if (const auto* outage = std::get_if<OutageStarted>(&*line.event)) {
            if (!started.insert("o" + outage->outage).second) {
                continue;
            }
        }
        compacted.append(line.text);
        compacted += '\n';
    }
    return compacted;
}

namespace {

// memmem: this runs over the whole file at every start of a run or an outage.
std::size_t countOccurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (const void* found =
               ::memmem(at, static_cast<std::size_t>(end - at), part.data(), part.size())) {
        ++count;
        at = static_cast<const char*>(found) + part.size();
    }
    return count;
}

}  // namespace

StartCounts countStarts(std::string_view text) {
    return {countOccurrences(text, "\"kind\":\"run-start\""),
            countOccurrences(text, "\"kind\":\"outage-start\"")};
}

std::string realScriptPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    return error || real.empty() ? path : real.string();
}

}  // namespace vintalo
