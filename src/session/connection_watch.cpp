/*
 * Stands between the watch policy and the rest of the session. It feeds the policy the step causes
 * read from the script file and turns the policy's decisions into TriggerCalls. The policy is
 * handed this object and reports each outage, cause change, verified run and recovery back to it;
 * these are written to the record store and passed to the event listener. The policy keeps time on
 * its own elapsed clock, so outage times are moved onto the wall clock by subtracting the elapsed
 * span from the current epoch time. Either records_ or events_ may be null, and that side is then
 * skipped.
 */
#include "session/connection_watch.h"

#include <algorithm>
#include <filesystem>

#include "records/record_time.h"
#include "script/script_steps.h"
#include "session/session.h"
#include "session/step_causes.h"

namespace vintalo {

namespace {

// "PROBE: error", as the policy words a probe's failure, split for the ledger.
std::vector<ProbeError> probeErrors(const std::vector<std::string>& errors) {
    std::vector<ProbeError> split;
    for (const std::string& error : errors) {
        // Split at the first ": ", so "dns: no answer" becomes {"dns", "no answer"}; text with no
        // such separator is kept whole as the probe, with an empty error.
        const std::size_t colon = error.find(": ");
        if (colon == std::string::npos) {
            split.push_back({error, ""});
        } else {
            split.push_back({error.substr(0, colon), error.substr(colon + 2)});
        }
    }
    return split;
}

// Runs the user asked for: each ends a hold for refused credentials.
bool askedByUser(TriggerKind kind) {
    switch (kind) {
        case TriggerKind::Now:
        case TriggerKind::NowAtOnce:
        case TriggerKind::Countdown:
        case TriggerKind::TrayMenu:
        case TriggerKind::SecondStart:
            return true;
        case TriggerKind::Schedule:
        case TriggerKind::Watch:
        case TriggerKind::FollowUp:
            return false;
    }
    // Reached only by a value outside the enumerators; such a run does not end the hold.
    return false;
}

std::string phaseWord(WatchPolicy::Phase phase) {
    switch (phase) {
        case WatchPolicy::Phase::Watching:
            return "watching";
        case WatchPolicy::Phase::Confirming:
            return "confirming";
        case WatchPolicy::Phase::Down:
            return "down";
        case WatchPolicy::Phase::AwaitingRun:
            return "awaiting the run";
        case WatchPolicy::Phase::Running:
            return "running";
        case WatchPolicy::Phase::Verifying:
            return "verifying";
    }
    return "watching";
}

}  // namespace

TriggerCall ConnectionWatch::callOf(WatchDecision decision) {
    TriggerCall call;
    call.logLines = std::move(decision.logLines);
    call.verification = std::move(decision.verification);
    call.runNow = decision.runNow;
    call.step = decision.step;
    call.lineUp = decision.lineUp;
    // A spent budget is both logged and raised as an event, each time a decision carries it.
    if (decision.budgetExhausted) {
        call.logLines.push_back("watch: the day's budget is spent: " + *decision.budgetExhausted);
        raise(RunEventKind::BudgetExhausted, *decision.budgetExhausted);
    }
    return call;
}

void ConnectionWatch::raise(RunEventKind kind, const std::string& text) {
    if (events_ == nullptr) {
        return;
    }
    RunEvent event;
    event.kind = kind;
    event.scriptPath = scriptPath_;
    // The event marks a moment, so it starts and ends at the same instant.
    event.startMs = event.endMs = currentEpochMs();
    event.error = text;
    events_->runEvent(event);
}

TriggerCall ConnectionWatch::credentialsRefused() {
    policy_.holdForRefusedCredentials();
    // The fingerprint at the time of refusal is what releaseOnScriptChange later compares against;
    // runRefused_ makes runMade record the current run as "credentials-refused".
    refusedScript_ = scriptFingerprint(scriptPath_);
    runRefused_ = true;
    const std::string text =
        "the device refused the credentials: watch mode runs nothing more "
        "for this script until its file changes or a run is asked for";
    raise(RunEventKind::CredentialsRefused, text);
    TriggerCall call;
    call.logLines.push_back("watch: " + text);
    return call;
}

void ConnectionWatch::releaseOnScriptChange(TriggerCall& call) {
    // While the file is unchanged the hold stays.
    if (!policy_.heldForRefusedCredentials() || scriptFingerprint(scriptPath_) == refusedScript_) {
        return;
    }
    policy_.releaseHold();
    call.logLines.push_back("watch: the script file changed: watch runs may come again");
}

std::optional<WatchState> ConnectionWatch::watchState() const {
    WatchState state;
    state.probes = probeNames_;
    state.phase = phaseWord(policy_.phase());
    if (const std::optional<std::int64_t> since = policy_.outageSinceMs()) {
        // For example, an outage since elapsed 10000 ms, seen at elapsed 70000 ms, began 60000 ms
        // before the current epoch time.
        state.outageSinceMs = currentEpochMs() - (clock_.elapsedMs() - *since);
    }
    if (const std::optional<OutageCause> cause = policy_.outageCause()) {
        state.cause = std::string(causeWord(*cause));
    }
    state.nextAttempt = policy_.nextAttemptClock();
    state.heldBy = policy_.holdReason();
    state.credentialsRefused = policy_.heldForRefusedCredentials();
    return state;
}

ConnectionWatch::ConnectionWatch(Clock& clock, std::vector<std::unique_ptr<ProbeCheck>> checks,
                                 std::vector<std::string> names, const WatchSettings& settings,
                                 LinkState& link, RunStore* records,
                                 std::unique_ptr<RouterCheck> router)
    : clock_(clock),
      records_(records),
      rounds_(std::move(checks), link, {}, std::move(router)),
      policy_(clock, names, settings, *this),
      loop_(clock, policy_, rounds_),
      probeNames_(std::move(names)) {}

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
    // A configured gateway is checked by itself; otherwise the default gateway is.
    std::unique_ptr<RouterCheck> router = settings.gateway
                                              ? makeGatewayCheck(*settings.gateway)
                                              : std::make_unique<DefaultGatewayCheck>();
    auto watch = std::make_unique<ConnectionWatch>(clock, makeProbeChecks(probes), std::move(names),
                                                   settings, *link, records, std::move(router));
    // The link is built before the watch, which refers to it; ownLink_ keeps it alive as long as
    // the watch.
    watch->ownLink_ = std::move(link);
    return watch;
}

TriggerCall ConnectionWatch::dueNow() {
    TriggerCall released;
    // The release runs first, so that its line goes before the tick's lines in the call.
    releaseOnScriptChange(released);
    // The causes are refreshed before the tick, so the policy decides with the script as it stands
    // now.
    refreshSteps();
    TriggerCall call = callOf(loop_.tick());
    call.logLines.insert(call.logLines.begin(), released.logLines.begin(), released.logLines.end());
    return call;
}

void ConnectionWatch::readStepsFrom(const std::string& scriptPath) {
    stepsPath_ = scriptPath;
    // Clearing the stamp forces a read even when the same file was read before.
    stepsStamp_.reset();
    refreshSteps();
}

void ConnectionWatch::refreshSteps() {
    if (stepsPath_.empty()) {
        return;
    }
    // Read again only when the file changed: a round may come every few seconds.
    std::error_code error;
    const auto time = std::filesystem::last_write_time(stepsPath_, error);
    // The size is read only when the time was. A failure of either leaves no stamp, and no stamp
    // never matches, so an unreadable file is read again on every round.
    const auto size = error ? 0 : std::filesystem::file_size(stepsPath_, error);
    const std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> stamp =
        error ? std::nullopt : std::optional(std::pair(time, size));
    if (stamp && stamp == stepsStamp_) {
        return;
    }
    stepsStamp_ = stamp;
    policy_.setStepCauses(stepCausesOf(readScriptStepsFile(stepsPath_)));
}

std::optional<std::int64_t> ConnectionWatch::msUntilWake() {
    if (rounds_.busy()) {
        // While a round is busy the session wakes again after one tick, instead of waiting for the
        // policy's next round.
        return Session::kTickMs;
    }
    const std::optional<std::int64_t> at = policy_.nextRoundAtMs();
    if (!at) {
        return std::nullopt;
    }
    // A round already due gives 0, never a negative wait.
    return std::max<std::int64_t>(0, *at - clock_.elapsedMs());
}

TriggerCall ConnectionWatch::runStarted(TriggerKind by, const RunId& run) {
    run_ = run;
    runRefused_ = false;
    // Only runs a user asked for end a hold, and only a real release is logged.
    const bool released = askedByUser(by) && policy_.releaseHold();
    TriggerCall call = callOf(policy_.runStarted(by));
    if (released) {
        call.logLines.insert(call.logLines.begin(),
                             "watch: a run was asked for: watch runs may come again");
    }
    return call;
}

TriggerCall ConnectionWatch::runEnded() {
    return callOf(policy_.runEnded());
}

TriggerCall ConnectionWatch::runCancelled() {
    return callOf(policy_.runCancelled());
}

void ConnectionWatch::outageStarted(const OutageConfirmed& event) {
    const std::int64_t nowMs = currentEpochMs();
    // Both times are on the elapsed clock: failing since 5000 ms and confirmed at 35000 ms puts
    // the start 30000 ms before now.
    const std::int64_t startMs = nowMs - (event.atMs - event.failingSinceMs);
    if (records_ != nullptr) {
        cause_ = std::string(causeWord(event.cause));
        // The ledger's id is kept so that the later run lines and the end attach to this outage.
        outage_ = records_->outageStarted(startMs, probeErrors(event.errors), cause_);
    }
    outageStartMs_ = startMs;
    // Fixes and steps are collected per outage, for the report when it ends.
    fixedBy_.clear();
    stepsTried_.clear();
    if (events_ != nullptr) {
        RunEvent told;
        told.kind = RunEventKind::OutageBegan;
        told.scriptPath = scriptPath_;
        told.startMs = startMs;
        told.endMs = nowMs;
        told.durationMs = nowMs - startMs;
        told.probeErrors = event.errors;
        events_->runEvent(told);
    }
}

void ConnectionWatch::causeChanged(const OutageCauseChanged& event) {
    // The ledger takes it with the next line of the outage: a run, or its end.
    cause_ = std::string(causeWord(event.cause));
}

void ConnectionWatch::runMade(const OutageRunVerified& event) {
    if (records_ != nullptr) {
        records_->outageRun(outage_, run_, event.recovered, cause_, event.step,
                            runRefused_ ? "credentials-refused" : "");
    }
    if (!event.step.empty()) {
        stepsTried_.push_back(event.step);
    }
    if (event.recovered) {
        // For example, recovery by step "restart" of the watch's run, verified "probes pass",
        // reads "step restart of the watch's run (probes pass)".
        fixedBy_ = (event.step.empty() ? std::string() : "step " + event.step + " of ") +
                   std::string(event.trigger == TriggerKind::Watch ? "the watch's run"
                                                                   : "a run of the script") +
                   " (" + event.verification + ")";
    }
}

void ConnectionWatch::outageEnded(const OutageRecovered& event) {
    const std::int64_t nowMs = currentEpochMs();
    if (records_ != nullptr) {
        records_->outageEnded(outage_, nowMs, {}, cause_);
        // The id is cleared once its outage is closed in the ledger.
        outage_ = OutageId{};
    }
    if (events_ != nullptr) {
        RunEvent told;
        told.kind = RunEventKind::OutageEnded;
        told.scriptPath = scriptPath_;
        // A start time of 0 means none was recorded, so the start is worked back from the
        // duration.
        told.startMs = outageStartMs_ != 0 ? outageStartMs_ : nowMs - event.durationMs;
        told.endMs = nowMs;
        told.durationMs = event.durationMs;
        told.fixedBy = fixedBy_;
        told.steps = stepsTried_;
        events_->runEvent(told);
    }
}

}  // namespace vintalo
