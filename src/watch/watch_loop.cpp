/*
 * Each tick first hands any finished round to the policy, so the next due time is reckoned from
 * that round. Then it starts a due round if the prober is idle.
 */
#include "watch/watch_loop.h"

namespace vintalo {

WatchLoop::WatchLoop(Clock& clock, WatchPolicy& policy, ProbeRounds& rounds)
    : clock_(clock), policy_(policy), rounds_(rounds) {}

WatchDecision WatchLoop::tick() {
    WatchDecision decision;
    if (std::optional<ProbeRound> round = rounds_.collect()) {
        decision = policy_.roundDone(*round);
    }
    const std::optional<std::int64_t> due = policy_.nextRoundAtMs();
    const std::int64_t now = clock_.elapsedMs();
    if (due && *due <= now && !rounds_.busy()) {
        rounds_.start(now);
    }
    return decision;
}

}  // namespace vintalo
