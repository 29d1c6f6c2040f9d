#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/process_mark.h"
#include "records/recorded_outcome.h"

namespace vintalo {

// The store is a file of JSON lines, one event a line, appended as things happen and
// merged on reading: a run's start and end, its verification, and an outage's start, the
// runs made during it and its end. Each line names its kind ("kind") and the run or
// outage it belongs to ("run", "outage"); times are milliseconds since the epoch ("atMs")
// with the local ISO-8601 time beside them ("at") for the human reader.

struct ProbeError {
    std::string probe;  // what was probed, e.g. "ping 192.168.1.1" or a URL
    std::string error;  // the probe's last error
};

struct RunStarted {
    std::string run;
    std::int64_t atMs = 0;
    std::string script;
    std::string trigger;
    ProcessMark process;
};

struct RunEnded {
    std::string run;
    std::int64_t atMs = 0;
    RecordedOutcome outcome = RecordedOutcome::Completed;
    int line = 0;  // the failing line, 0 for none
    std::string command;
    std::string error;
    std::int64_t durationMs = 0;
    std::string step = {};  // the step of the script it ran; empty (not written) for none
};

struct RunVerified {
    std::string run;
    std::string text;  // "recovered after 47 s", "still down"
};

struct OutageStarted {
    std::string outage;
    std::int64_t atMs = 0;
    ProcessMark process;
    std::vector<ProbeError> probes;
    std::string cause = {};  // "gateway", "internet"...; empty (and not written) when unknown
};

// A run made during an outage; a later one for the same run replaces it (made first,
// recovered or not once verified).
struct OutageRunMade {
    std::string outage;
    std::string run;
    std::int64_t runStartMs = 0;
    bool recovered = false;
    std::string trigger = {};  // the run's trigger; empty (not written) when unknown
    std::string cause = {};    // the outage's cause when the run was made; likewise
    std::string step = {};     // the step of the script the run ran; likewise
    // How the run ended when that tells more than recovered: "credentials-refused"; empty
    // (not written) otherwise.
    std::string ended = {};
};

struct OutageEnded {
    std::string outage;
    std::int64_t atMs = 0;
    std::vector<ProbeError> probes;
    std::string cause = {};  // the outage's last cause; empty (not written) when unknown
};

using StoreEvent =
    std::variant<RunStarted, RunEnded, RunVerified, OutageStarted, OutageRunMade, OutageEnded>;

// One line of the store, '\n' included. The texts are written as they are: the store
// cleans them (recordText) before they get here.
std::string formatEventLine(const StoreEvent& event);

// The event of one line (with or without its '\n'); nullopt for a damaged line, a kind
// this program does not know, a missing field or a time out of range. Every text read
// has its control characters escaped, whoever wrote the line.
std::optional<StoreEvent> parseEventLine(std::string_view line);

}  // namespace vintalo
