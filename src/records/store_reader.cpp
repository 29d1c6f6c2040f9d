/*
 * Turns store lines into run and outage records. StoreReader hands each line to Kept, which parses
 * it into an event and dispatches it through std::visit to one operator() per event kind. Starts
 * open slots in two Windows that hold only the newest slots by first start; ends, verifications
 * and outage run lines update a slot found by its id. takeRecords moves the records out and
 * settles the unended ones through the process check. compactedText gathers the kept line texts
 * and sorts them back into file order.
 */
#include "records/store_reader.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "records/store_event.h"

namespace vintalo {

namespace {

// A line kept for a compaction, with its place among the lines read.
struct KeptLine {
    // The count of parsed lines up to and including this one, so sorting by it restores the file's
    // order.
    std::uint64_t place = 0;
    std::string text;
};

// A kept run, the process mark of its start for takeRecords' check, and, with keepLines, the texts
// of its start, end and last verification lines.
struct RunSlot {
    RunRecord record;
    ProcessMark process;
    std::optional<KeptLine> start;
    std::optional<KeptLine> end;
    std::optional<KeptLine> verification;
};

struct OutageSlot {
    // Empty once the query's time has dropped it; the slot keeps its place meanwhile, so
    // that the outages kept are the same with or without a time.
    std::optional<OutageRecord> record;
    ProcessMark process;
    bool ended = false;
    std::optional<KeptLine> start;
    std::optional<KeptLine> end;
    std::unordered_map<std::string, std::size_t> runPlaces;  // in record->runs
    std::vector<KeptLine> runs;                              // beside record->runs
};

// The last `most` runs or outages by the place of their first starts, found by id. The
// ids that were started are remembered (as hashes, 8 bytes each) after their slots go, so
// that a second start of a run that went is still a second start: which runs are kept
// does not depend on how many are.
template <typename Slot>
class Window {
  public:
    explicit Window(std::size_t most) : most_(most) {}

    Slot* find(const std::string& id) {
        const auto found = index_.find(id);
        // index_ holds positions counted from the window's beginning; subtracting first_ gives the
        // deque index. With most 2 and ids a, b, c added, c is indexed at 2 after a goes (first_
        // 1), so find(c) reads slots_[1].
        return found == index_.end() ? nullptr : &slots_[found->second - first_].second;
    }

    // A new slot for `id` as the newest, the oldest going when the window is full; null
    // when `id` was started before or the window keeps none.
    Slot* add(const std::string& id) {
        // The id is recorded before most_ is checked, so with most 0 every start is still
        // remembered.
        if (!started_.insert(std::hash<std::string>{}(id)).second || most_ == 0) {
            return nullptr;
        }
        // Dropping the front and raising first_ keeps the other slots' indexed positions valid
        // without renumbering them.
        if (slots_.size() == most_) {
            index_.erase(slots_.front().first);
            slots_.pop_front();
            ++first_;
        }
        index_.emplace(id, first_ + slots_.size());
        slots_.emplace_back(id, Slot{});
        return &slots_.back().second;
    }

    // Oldest first.
    template <typename Visit>
    void forEach(Visit&& visit) {
        for (auto& entry : slots_) {
            visit(entry.second);
        }
    }
    template <typename Visit>
    void forEach(Visit&& visit) const {
        for (const auto& entry : slots_) {
            visit(entry.second);
        }
    }

  private:
    std::size_t most_;
    std::deque<std::pair<std::string, Slot>> slots_;
    std::uint64_t first_ = 0;  // the number of slots that went
    std::unordered_map<std::string, std::uint64_t> index_;
    std::unordered_set<std::size_t> started_;
};

// Each probe's error by the latest, a probe not known yet added; found by name, as a line
// written by hand may name very many.
void updateProbeErrors(std::vector<ProbeError>& errors, const std::vector<ProbeError>& latest) {
    // A name can occur more than once in `errors`, and every copy is updated; a probe appended
    // from `latest` is now in `places`, so a repeat of it in `latest` updates that entry instead
    // of appending again.
    std::unordered_map<std::string, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        places[errors[i].probe].push_back(i);
    }
    for (const ProbeError& probe : latest) {
        std::vector<std::size_t>& known = places[probe.probe];
        if (known.empty()) {
            known.push_back(errors.size());
            errors.push_back(probe);
            continue;
        }
        for (const std::size_t i : known) {
            errors[i].error = probe.error;
        }
    }
}

}  // namespace

class StoreReader::Kept {
  public:
    // The windows are capped at kKeptRuns and kKeptOutages whatever the query asks.
    Kept(const StoreQuery& query, bool keepLines)
        : runs_(std::min(query.runs, kKeptRuns)),
          outages_(std::min(query.outages, kKeptOutages)),
          sinceMs_(query.outagesSinceMs),
          keepLines_(keepLines) {}

    void line(std::string_view text) {
        // Callers may pass a line with its '\n' or without it; the parser gets it without.
        if (!text.empty() && text.back() == '\n') {
            text.remove_suffix(1);
        }
        std::optional<StoreEvent> event = parseEventLine(text);
        if (!event) {
            return;
        }
        // text_ views the caller's buffer and is valid only during this call; keep() copies it.
        // Unparsed lines do not advance place_.
        text_ = text;
        ++place_;
        // The event is an lvalue, so the handlers may move its fields out.
        std::visit(*this, *event);
    }

    void operator()(RunStarted& e) {
        // Counted before add(), so second starts and starts of runs not kept are counted too.
        ++starts_.runs;
        RunSlot* slot = runs_.add(e.run);
        if (slot == nullptr) {
            return;
        }
        slot->record.id = std::move(e.run);
        slot->record.startMs = e.atMs;
        slot->record.scriptPath = std::move(e.script);
        slot->record.trigger = std::move(e.trigger);
        slot->process = std::move(e.process);
        keep(slot->start);
    }
    void operator()(RunEnded& e) {
        RunSlot* slot = runs_.find(e.run);
        // Only the first end of a kept run counts.
        if (slot == nullptr || slot->record.ended) {
            return;
        }
        RunRecord& run = slot->record;
        run.ended = true;
        run.outcome = e.outcome;
        run.endMs = e.atMs;
        run.durationMs = e.durationMs;
        run.line = e.line;
        run.command = std::move(e.command);
        run.error = std::move(e.error);
        run.step = std::move(e.step);
        keep(slot->end);
    }
    void operator()(RunVerified& e) {
        // Verifications are not checked against the end; each later one replaces the text and kept
        // line of the earlier.
        if (RunSlot* slot = runs_.find(e.run)) {
            slot->record.verification = std::move(e.text);
            keep(slot->verification);
        }
    }
    void operator()(OutageStarted& e) {
        ++starts_.outages;
        OutageSlot* slot = outages_.add(e.outage);
        if (slot == nullptr) {
            return;
        }
        OutageRecord& outage = slot->record.emplace();
        outage.id = std::move(e.outage);
        outage.startMs = e.atMs;
        outage.probeErrors = std::move(e.probes);
        outage.cause = std::move(e.cause);
        slot->process = std::move(e.process);
        keep(slot->start);
    }
    void operator()(OutageRunMade& e) {
        OutageSlot* slot = outages_.find(e.outage);
        // An empty record is an outage the time dropped; its later lines are ignored.
        if (slot == nullptr || !slot->record) {
            return;
        }
        if (!e.cause.empty()) {
            slot->record->cause = std::move(e.cause);
        }
        std::vector<OutageRun>& runs = slot->record->runs;
        // A run seen before keeps its index. Lines for r1, r2, r1 leave runs as r1 (last values),
        // r2, and r1's kept text is the last line's but keeps the first line's place.
        const auto [place, isNew] = slot->runPlaces.emplace(e.run, runs.size());
        if (!isNew) {
            // The last line for a run counts, in the place of the first.
            runs[place->second] = {std::move(e.run),     e.runStartMs,      e.recovered,
                                   std::move(e.trigger), std::move(e.step), std::move(e.ended)};
            if (keepLines_) {
                slot->runs[place->second].text = std::string(text_);
            }
            return;
        }
        runs.push_back({std::move(e.run), e.runStartMs, e.recovered, std::move(e.trigger),
                        std::move(e.step), std::move(e.ended)});
        if (keepLines_) {
            slot->runs.push_back({place_, std::string(text_)});
        }
    }
    void operator()(OutageEnded& e) {
        OutageSlot* slot = outages_.find(e.outage);
        if (slot == nullptr || slot->ended || !slot->record) {
            return;
        }
        slot->ended = true;
        OutageRecord& outage = *slot->record;
        outage.state = OutageState::Ended;
        outage.endMs = e.atMs;
        updateProbeErrors(outage.probeErrors, e.probes);
        if (!e.cause.empty()) {
            outage.cause = std::move(e.cause);
        }
        keep(slot->end);
        // The record goes but the slot stays, with its kept lines, so window positions and
        // compactedText do not depend on the time.
        if (sinceMs_ && outage.endMs < *sinceMs_) {
            slot->record.reset();
            slot->runPlaces.clear();
        }
    }

    StartCounts starts() const { return starts_; }

    // Moves records out of the slots, so a second call returns moved-from values.
    StoreRecords takeRecords(const ProcessCheck& isRunning) {
        StoreRecords records;
        runs_.forEach([&](RunSlot& slot) {
            if (!slot.record.ended) {
                // A run without an end is judged by whether the process that started it still
                // runs.
                slot.record.outcome = isRunning(slot.process) ? RecordedOutcome::Running
                                                              : RecordedOutcome::Interrupted;
            }
            records.runs.push_back(std::move(slot.record));
        });
        outages_.forEach([&](OutageSlot& slot) {
            // Outages dropped by the time are left out.
            if (!slot.record) {
                return;
            }
            if (!slot.ended) {
                slot.record->state =
                    isRunning(slot.process) ? OutageState::Ongoing : OutageState::UnknownEnd;
            }
            records.outages.push_back(std::move(*slot.record));
        });
        return records;
    }

    std::string compactedText() const {
        // Pointers into the slots, so no text is copied before the final string is built.
        std::vector<const KeptLine*> lines;
        const auto add = [&lines](const std::optional<KeptLine>& line) {
            if (line) {
                lines.push_back(&*line);
            }
        };
        runs_.forEach([&](const RunSlot& slot) {
            add(slot.start);
            add(slot.end);
            add(slot.verification);
        });
        outages_.forEach([&](const OutageSlot& slot) {
            add(slot.start);
            for (const KeptLine& run : slot.runs) {
                lines.push_back(&run);
            }
            add(slot.end);
        });
        // Places are unique per parsed line, except that an outage's run line keeps the place of
        // the first line for that run.
        std::sort(lines.begin(), lines.end(),
                  [](const KeptLine* a, const KeptLine* b) { return a->place < b->place; });
        // One pass for the exact size, so the string is reserved once.
        std::size_t size = 0;
        for (const KeptLine* line : lines) {
            size += line->text.size() + 1;
        }
        std::string text;
        text.reserve(size);
        for (const KeptLine* line : lines) {
            text += line->text;
            text += '\n';
        }
        return text;
    }

  private:
    // The method can be const because `where` is a reference to a slot member passed in, not part
    // of Kept itself.
    void keep(std::optional<KeptLine>& where) const {
        if (keepLines_) {
            where = KeptLine{place_, std::string(text_)};
        }
    }

    Window<RunSlot> runs_;
    Window<OutageSlot> outages_;
    std::optional<std::int64_t> sinceMs_;
    bool keepLines_;
    StartCounts starts_;
    std::uint64_t place_ = 0;
    // Set in line() before dispatch and read by the handlers; a dangling view once line() returns.
    std::string_view text_;  // the line being read
};

// Every public method forwards to Kept, which holds all of the reader's state.
StoreReader::StoreReader(StoreQuery query, bool keepLines)
    : kept_(std::make_unique<Kept>(query, keepLines)) {}

StoreReader::~StoreReader() = default;

void StoreReader::line(std::string_view text) {
    kept_->line(text);
}

StartCounts StoreReader::starts() const {
    return kept_->starts();
}

StoreRecords StoreReader::takeRecords(const ProcessCheck& isRunning) {
    return kept_->takeRecords(isRunning);
}

std::string StoreReader::compactedText() const {
    return kept_->compactedText();
}

}  // namespace vintalo
