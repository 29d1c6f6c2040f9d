#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/clock.h"
#include "reporting/journal_entries.h"
#include "reporting/metrics_file.h"
#include "reporting/notice_outbox.h"
#include "session/run_events.h"

namespace vintalo {

// How long the program's end waits for notices still to be sent.
inline constexpr std::int64_t kNoticesAtEndMs = 15000;

// What the command line asks the program to report besides its log.
struct ReportingSettings {
    NoticeSettings notices;                  // --notify, --notify-on, --heartbeat
    std::optional<std::string> metricsFile;  // --metrics-file PATH
    bool anything() const {
        return !notices.targets.empty() || !notices.heartbeats.empty() || metricsFile;
    }
};

// Every listener the settings ask for, as the one listener a session is given: the notices
// and the heartbeat, the metrics file, and the journal's entries when standard error is
// the journal. It lives on the session's thread, whose event loop times the notices'
// retries.
class RunReporting final : public RunEvents {
  public:
    // `clock` must outlive this object; the queue of notices is kept in `stateDirectory`.
    RunReporting(Clock& clock, const ReportingSettings& settings, const std::string& stateDirectory,
                 const std::string& scriptPath);
    ~RunReporting() override;

    // Null when nothing is to be reported (and standard error is no journal).
    static std::unique_ptr<RunReporting> forSettings(Clock& clock,
                                                     const ReportingSettings& settings,
                                                     const std::string& stateDirectory,
                                                     const std::string& scriptPath);

    void runEvent(const RunEvent& event) override;
    void probeRoundJudged(bool lineUp) override;

    // At the program's end: gives the notices still to be sent at most `ms` to go (a
    // one-shot run ends right after its run).
    void finish(std::int64_t ms);

  private:
    void tickNotices();

    std::unique_ptr<MetricsFile> metrics_;
    std::unique_ptr<JournalEntries> journal_;
    QObject context_;
    QTimer retry_;
    std::unique_ptr<NoticeOutbox> notices_;
};

}  // namespace vintalo
