#pragma once

#include <cstdint>
#include <optional>

#include "watch/probe.h"

namespace vintalo {

// The numbers of watch mode, as the command line gives them (all in whole seconds), and
// the router's probe.
struct WatchSettings {
    std::int64_t probeEverySeconds = 60;      // --probe-every
    std::int64_t downAfterSeconds = 180;      // --down-after
    std::int64_t recoverWithinSeconds = 300;  // --recover-within
    int maxRuns = 3;                          // --max-runs: watch-triggered runs in any hour
    int maxPerDay = 6;                        // --max-per-day: the same in any 24 h
    // --gateway PROBE; without it, the default route's gateway on kRouterPorts.
    std::optional<Probe> gateway;
};

// While a failure is being confirmed or a run verified, rounds come this often (or at
// --probe-every when that is shorter).
inline constexpr std::int64_t kConfirmEverySeconds = 10;
// The window of the run budget, and the longest wait between two runs of one outage.
inline constexpr std::int64_t kBudgetWindowSeconds = 3600;
inline constexpr std::int64_t kLongestWaitSeconds = 3600;
// The window of --max-per-day.
inline constexpr std::int64_t kDayCapWindowSeconds = 86400;

}  // namespace vintalo
