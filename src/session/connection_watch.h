#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "records/run_store.h"
#include "session/run_events.h"
#include "session/script_fingerprint.h"
#include "session/trigger.h"
#include "watch/link_state.h"
#include "watch/outage_sink.h"
#include "watch/probe_check.h"
#include "watch/probe_rounds.h"
#include "watch/watch_loop.h"
#include "watch/watch_policy.h"

namespace vintalo {

// Watch mode as a trigger: the probe rounds on their thread, the policy, and the outage
// ledger in the run records. Everything but the rounds runs on the session's thread, from
// its wake-ups.
class ConnectionWatch final : public Trigger, private OutageSink {
  public:
    // `names` name the checks for the log and the ledger, in the same order. `clock`,
    // `link` and `records` (which may be null) must outlive the watch. `router` asks the
    // router when most probes fail; without it, no outage has the cause gateway.
    ConnectionWatch(Clock& clock, std::vector<std::unique_ptr<ProbeCheck>> checks,
                    std::vector<std::string> names, const WatchSettings& settings, LinkState& link,
                    RunStore* records, std::unique_ptr<RouterCheck> router = nullptr);

    // Trigger
    TriggerKind kind() const override { return TriggerKind::Watch; }
    // Where outages are told besides the ledger (may be null), for the script `scriptPath`.
    void tellEventsTo(RunEvents* events, const std::string& scriptPath) override {
        events_ = events;
        scriptPath_ = scriptPath;
    }
    // Soon while a round is under way, else when the next one is due; empty while none is
    // due.
    std::optional<std::int64_t> msUntilWake() override;
    // Hands a finished round to the policy and starts the next one when it is due.
    TriggerCall dueNow() override;
    // Only the watch's own runs count against its budget and back-off.
    TriggerCall runStarted(TriggerKind by, const RunId& run) override;
    TriggerCall runEnded() override;
    TriggerCall runCancelled() override;
    // Holds every further watch run until the script file changes or a run is asked for.
    TriggerCall credentialsRefused() override;
    std::optional<WatchState> watchState() const override;
    // When ("HH:MM") the next attempt may come while the budget or the back-off holds it
    // back.
    std::optional<std::string> statusText() const override { return policy_.nextAttemptClock(); }

    // The causes the script's steps apply to (the session sets them from the script).
    void setStepCauses(StepCauses steps) { policy_.setStepCauses(std::move(steps)); }
    // The steps' causes come from the script at `scriptPath`, read again whenever it
    // changed before a round is judged: an edited script counts from its next outage step.
    void readStepsFrom(const std::string& scriptPath);

    // Watch mode for `probes` on this machine's own link; null without probes.
    static std::unique_ptr<ConnectionWatch> forProbes(Clock& clock,
                                                      const std::vector<Probe>& probes,
                                                      const WatchSettings& settings,
                                                      RunStore* records);

  private:
    void refreshSteps();

    // OutageSink: the ledger in the run records.
    void outageStarted(const OutageConfirmed& event) override;
    void causeChanged(const OutageCauseChanged& event) override;
    void runMade(const OutageRunVerified& event) override;
    void outageEnded(const OutageRecovered& event) override;

    // The decision as the session takes it; tells the day's cap spent to the events.
    TriggerCall callOf(WatchDecision decision);
    // Ends the hold for refused credentials once the script file changed.
    void releaseOnScriptChange(TriggerCall& call);
    void raise(RunEventKind kind, const std::string& text);

    // The link state of forProbes, declared first so that it outlives the rounds.
    std::unique_ptr<LinkState> ownLink_;
    Clock& clock_;
    RunStore* records_;
    ProbeRounds rounds_;
    WatchPolicy policy_;
    WatchLoop loop_;
    OutageId outage_;
    std::string cause_;  // the open outage's, as the ledger words it
    // The run the ledger's next "run made" is about.
    RunId run_;
    RunEvents* events_ = nullptr;
    std::string scriptPath_;
    // The open outage as the events tell it: its start, and the run that brought it back.
    std::int64_t outageStartMs_ = 0;
    std::string fixedBy_;
    // The script as it was when its credentials were refused.
    ScriptFingerprint refusedScript_;
    // The run under way or last verified ended with its credentials refused.
    bool runRefused_ = false;
    std::vector<std::string> probeNames_;
    std::vector<std::string> stepsTried_;
    // The script whose steps the policy takes, and its file's time and size when last read.
    std::string stepsPath_;
    std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> stepsStamp_;
};

}  // namespace vintalo
