/*
 * Runs probe rounds on one worker thread that the constructor starts and the destructor stops.
 * start() leaves a requested stamp under the mutex and wakes the worker. work() takes the stamp,
 * marks the round running, runs it outside the lock, stores it as finished and calls the callback.
 * collect() hands the round over once, and only after that does start() accept another.
 */
#include "watch/probe_rounds.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>

namespace vintalo {

namespace {

// A check that throws becomes a failed outcome carrying the message, so one bad probe cannot end
// its thread or the round.
ProbeOutcome runGuarded(ProbeCheck& check) {
    try {
        return check.run();
    } catch (const std::exception& e) {
        ProbeOutcome outcome;
        outcome.error = e.what();
        return outcome;
    }
}

}  // namespace

ProbeRounds::ProbeRounds(std::vector<std::unique_ptr<ProbeCheck>> checks, LinkState& link,
                         RoundDone onDone, std::unique_ptr<RouterCheck> router)
    : checks_(std::move(checks)),
      link_(link),
      router_(std::move(router)),
      onDone_(std::move(onDone)) {
    // Started in the body, once every member the worker reads has been built.
    worker_ = std::thread([this] { work(); });
}

ProbeRounds::~ProbeRounds() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        // Set under the lock so the worker's wait predicate cannot miss it; join then waits out
        // any round under way.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool ProbeRounds::start(std::int64_t startedMs) {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (requested_ || running_ || finished_) {
            return false;
        }
        requested_ = startedMs;
    }
    wake_.notify_all();
    return true;
}

bool ProbeRounds::busy() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return requested_ || running_ || finished_;
}

std::optional<ProbeRound> ProbeRounds::collect() {
    const std::lock_guard<std::mutex> hold(mutex_);
    std::optional<ProbeRound> round = std::move(finished_);
    finished_.reset();
    return round;
}

void ProbeRounds::work() {
    for (;;) {
        std::int64_t startedMs = 0;
        {
            std::unique_lock<std::mutex> hold(mutex_);
            // The predicate survives spurious wake-ups, and stopping wins over a pending request,
            // so a round asked for just before destruction never runs.
            wake_.wait(hold, [this] { return stopping_ || requested_; });
            if (stopping_) {
                return;
            }
            startedMs = *requested_;
            requested_.reset();
            running_ = true;
        }
        // Runs without the lock, so start(), busy() and collect() stay answerable while probes
        // wait on the network.
        ProbeRound round = runRound(startedMs);
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            finished_ = std::move(round);
            running_ = false;
        }
        // Called after the lock is released, so the callback may call collect() on this thread
        // without deadlocking on the mutex.
        if (onDone_) {
            onDone_();
        }
    }
}

ProbeRound ProbeRounds::runRound(std::int64_t startedMs) {
    ProbeRound round;
    round.startedMs = startedMs;
    try {
        round.link = link_.read();
    } catch (const std::exception&) {
        // A link that cannot be read counts as up, so the probes still decide the round.
        round.link = {true, "the link state cannot be read"};
    }
    if (!round.link.up) {
        return round;
    }
    round.outcomes.resize(checks_.size());
    // The first probe runs here, every other on a thread of its own for this round.
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < checks_.size(); ++i) {
        try {
            helpers.emplace_back(
                [this, &round, i] { round.outcomes[i] = runGuarded(*checks_[i]); });
        } catch (const std::system_error& e) {
            round.outcomes[i].error = std::string("cannot start the probe: ") + e.what();
        }
    }
    if (!checks_.empty()) {
        round.outcomes[0] = runGuarded(*checks_[0]);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
    // Strict majority, as in the policy: 2 failing of 3 gives 4 > 3 and asks the router, while 2
    // of 4 gives 4 > 4 and does not.
    const auto failing = std::count_if(round.outcomes.begin(), round.outcomes.end(),
                                       [](const ProbeOutcome& o) { return !o.passed; });
    if (router_ && failing * 2 > static_cast<std::ptrdiff_t>(round.outcomes.size())) {
        try {
            round.gateway = router_->run();
        } catch (const std::exception&) {
            round.gateway.reset();  // a router that cannot be asked tells nothing
        }
    }
    return round;
}

}  // namespace vintalo
