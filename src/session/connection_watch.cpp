#include "session/connection_watch.h"

#include <algorithm>

#include "records/record_time.h"
#include "session/session.h"

namespace vintalo {

namespace {

// "PROBE: error", as the policy words a probe's failure, split for the ledger.
std::vector<ProbeError> probeErrors(const std::vector<std::string>& errors) {
    std::vector<ProbeError> split;
    for (const std::string& error : errors) {
        const std::size_t colon = error.find(": ");
        if (colon == std::string::npos) {
            split.push_back({error, ""});
        } else {
            split.push_back({error.substr(0, colon), error.substr(colon + 2)});
        }
    }
    return split;
}

}  // namespace

ConnectionWatch::ConnectionWatch(Clock& clock, std::vector<std::unique_ptr<ProbeCheck>> checks,
                                 std::vector<std::string> names, const WatchSettings& settings,
                                 LinkState& link, RunStore* records,
                                 std::unique_ptr<RouterCheck> router)
    : clock_(clock),
      records_(records),
      rounds_(std::move(checks), link, {}, std::move(router)),
      policy_(clock, std::move(names), settings, *this),
      loop_(clock, policy_, rounds_) {}

std::unique_ptr<ConnectionWatch> ConnectionWatch::forProbes(Clock& clock,
                                                            const std::vector<Probe>& probes,
                                                            const WatchSettings& settings,
                                                            RunStore* records) {
    if (probes.empty()) {
        return nullptr;
    }
    std::vector<std::string> names;
    for (const Probe& probe : probes) {
        names.push_back(probeText(probe));
    }
    auto link = std::make_unique<SystemLinkState>();
    std::unique_ptr<RouterCheck> router = settings.gateway
                                              ? makeGatewayCheck(*settings.gateway)
                                              : std::make_unique<DefaultGatewayCheck>();
    auto watch = std::make_unique<ConnectionWatch>(clock, makeProbeChecks(probes), std::move(names),
                                                   settings, *link, records, std::move(router));
    watch->ownLink_ = std::move(link);
    return watch;
}

WatchDecision ConnectionWatch::tick() {
    return loop_.tick();
}

std::optional<std::int64_t> ConnectionWatch::msUntilNextTick() const {
    if (rounds_.busy()) {
        return Session::kTickMs;
    }
    const std::optional<std::int64_t> at = policy_.nextRoundAtMs();
    if (!at) {
        return std::nullopt;
    }
    return std::max<std::int64_t>(0, *at - clock_.elapsedMs());
}

WatchDecision ConnectionWatch::runStarted(bool byWatch, const RunId& run) {
    run_ = run;
    return policy_.runStarted(byWatch ? RunTrigger::Watch : RunTrigger::Other);
}

WatchDecision ConnectionWatch::runEnded() {
    return policy_.runEnded();
}

WatchDecision ConnectionWatch::runCancelled() {
    return policy_.runCancelled();
}

void ConnectionWatch::outageStarted(const OutageConfirmed& event) {
    if (records_ != nullptr) {
        const std::int64_t startMs = currentEpochMs() - (event.atMs - event.failingSinceMs);
        cause_ = std::string(causeWord(event.cause));
        outage_ = records_->outageStarted(startMs, probeErrors(event.errors), cause_);
    }
}

void ConnectionWatch::causeChanged(const OutageCauseChanged& event) {
    // The ledger takes it with the next line of the outage: a run, or its end.
    cause_ = std::string(causeWord(event.cause));
}

void ConnectionWatch::runMade(const OutageRunVerified& event) {
    if (records_ != nullptr) {
        records_->outageRun(outage_, run_, event.recovered, cause_);
    }
}

void ConnectionWatch::outageEnded(const OutageRecovered&) {
    if (records_ != nullptr) {
        records_->outageEnded(outage_, currentEpochMs(), {}, cause_);
        outage_ = OutageId{};
    }
}

}  // namespace vintalo
