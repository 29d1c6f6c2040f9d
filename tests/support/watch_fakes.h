#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "text/duration_text.h"
#include "watch/link_state.h"
#include "watch/outage_sink.h"

namespace vintalo::test {

// The machine's link as a test sets it; read from the probing thread.
class FakeLinkState final : public LinkState {
  public:
    LinkReading read() override {
        const std::lock_guard<std::mutex> hold(mutex_);
        ++reads_;
        return reading_;
    }
    void set(bool up, std::string reason = "eth0 has no carrier") {
        const std::lock_guard<std::mutex> hold(mutex_);
        reading_ = {up, up ? std::string() : std::move(reason)};
    }
    int reads() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return reads_;
    }

  private:
    mutable std::mutex mutex_;
    LinkReading reading_;
    int reads_ = 0;
};

// The outage ledger's events as lines: "started: ERRORS", "run: watch|other, recovered|
// still down", "ended: DURATION".
class RecordingOutageSink final : public OutageSink {
  public:
    void outageStarted(const OutageConfirmed& event) override {
        std::string errors;
        for (const std::string& error : event.errors) {
            errors += (errors.empty() ? "" : "; ") + error;
        }
        events.push_back("started: " + errors);
        started.push_back(event);
    }
    void runMade(const OutageRunVerified& event) override {
        runSteps.push_back(event.step);
        events.push_back(std::string("run: ") +
                         (event.trigger == TriggerKind::Watch ? "watch" : "other") + ", " +
                         event.verification);
    }
    void outageEnded(const OutageRecovered& event) override {
        events.push_back("ended: " + durationText(event.durationMs));
    }
    void causeChanged(const OutageCauseChanged& event) override { causes.push_back(event.cause); }

    std::vector<std::string> events;
    // The step each run made during an outage ran, in order.
    std::vector<std::string> runSteps;
    std::vector<OutageConfirmed> started;
    std::vector<OutageCause> causes;  // the changes of an open outage's cause
};

}  // namespace vintalo::test
