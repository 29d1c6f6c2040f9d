#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "watch/link_state.h"
#include "watch/probe_check.h"
#include "watch/probe_round.h"
#include "watch/router_check.h"

namespace vintalo {

// Runs rounds of probes on a thread of its own, so the user interface never waits for
// the network. A round reads the link state, then asks every probe at once (one thread
// each beyond the first) and ends when the slowest has answered or timed out; when a
// majority failed, it then asks the router (the outage's cause needs it, a quiet round
// does not). The caller
// starts a round and later collects it, polling from its own timer or woken by the
// callback, which runs on the probing thread (post it to the user-interface thread, as a
// queued call does). All members may be called from any thread.
class ProbeRounds {
  public:
    using RoundDone = std::function<void()>;

    // `link` must outlive this object. `onDone` and `router` may be empty.
    ProbeRounds(std::vector<std::unique_ptr<ProbeCheck>> checks, LinkState& link,
                RoundDone onDone = {}, std::unique_ptr<RouterCheck> router = nullptr);
    // Waits for a round under way (each probe is bounded by its time-out).
    ~ProbeRounds();
    ProbeRounds(const ProbeRounds&) = delete;
    ProbeRounds& operator=(const ProbeRounds&) = delete;

    // Starts a round stamped `startedMs`; false (and nothing started) while one is under
    // way or its result has not been collected.
    bool start(std::int64_t startedMs);
    // True from start() until the round's result is collected.
    bool busy() const;
    // The finished round, once; nothing while it runs or when none was started.
    std::optional<ProbeRound> collect();

  private:
    void work();
    ProbeRound runRound(std::int64_t startedMs);

    std::vector<std::unique_ptr<ProbeCheck>> checks_;
    LinkState& link_;
    std::unique_ptr<RouterCheck> router_;
    RoundDone onDone_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<std::int64_t> requested_;  // a round asked for, not yet begun
    bool running_ = false;
    std::optional<ProbeRound> finished_;
    std::thread worker_;
};

}  // namespace vintalo
