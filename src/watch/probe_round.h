#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "watch/link_state.h"
#include "watch/probe_check.h"

namespace vintalo {

// What one round of probes found: every probe at once, each within its own time-out.
struct ProbeRound {
    std::int64_t startedMs = 0;  // the watch clock's elapsedMs() when the round began
    LinkReading link;            // the machine's own link, read first
    // One per probe, in the probes' order; empty when the link was down (nothing was asked).
    std::vector<ProbeOutcome> outcomes;
    // The router's own side, asked only when a majority of the probes failed and a router
    // is known; nothing otherwise.
    std::optional<ProbeOutcome> gateway;
};

}  // namespace vintalo
