#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/trigger_kind.h"
#include "watch/outage_cause.h"

namespace vintalo {

// Times are the watch clock's elapsedMs() values; each event is delivered at its `atMs`,
// so the receiver stamps it with the wall clock of the moment and reaches back for the
// earlier times (failingSinceMs) by their difference.

struct OutageConfirmed {
    std::int64_t atMs = 0;            // when the outage was confirmed
    std::int64_t failingSinceMs = 0;  // when the failures that confirmed it began
    std::vector<std::string> errors;  // "PROBE: error" of each probe that failed
    OutageCause cause = OutageCause::Internet;
};

// The probes tell another cause while the outage lasts (the router answers again, but
// the line beyond it is still down).
struct OutageCauseChanged {
    std::int64_t atMs = 0;
    OutageCause cause = OutageCause::Internet;
};

struct OutageRunVerified {
    std::int64_t atMs = 0;  // when its verification ended
    TriggerKind trigger = TriggerKind::Watch;
    bool recovered = false;
    std::string verification;  // "recovered after 47 s" or "still down"
    std::string step;          // the name of the step the run ran; empty without steps
};

struct OutageRecovered {
    std::int64_t atMs = 0;
    std::int64_t durationMs = 0;  // from failingSinceMs of its start to the first passing round
};

// Receives the outage ledger's events in order: started, any runs made and changes of
// its cause, ended.
class OutageSink {
  public:
    virtual ~OutageSink() = default;
    virtual void outageStarted(const OutageConfirmed& event) = 0;
    virtual void causeChanged(const OutageCauseChanged&) {}
    virtual void runMade(const OutageRunVerified& event) = 0;
    virtual void outageEnded(const OutageRecovered& event) = 0;
};

}  // namespace vintalo
