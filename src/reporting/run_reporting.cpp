#include "reporting/run_reporting.h"

#include <limits>

namespace vintalo {

RunReporting::RunReporting(Clock& clock, const ReportingSettings& settings,
                           const std::string& stateDirectory, const std::string& scriptPath) {
    if (settings.metricsFile) {
        metrics_ = std::make_unique<MetricsFile>(*settings.metricsFile, scriptPath);
    }
    if (standardErrorIsJournal()) {
        journal_ = std::make_unique<JournalEntries>();
    }
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, &context_, [this] { tickNotices(); });
    if (!settings.notices.targets.empty() || !settings.notices.heartbeats.empty()) {
        // The sending thread's word comes back to this thread as a queued call.
        notices_ = std::make_unique<NoticeOutbox>(
            clock, settings.notices, stateDirectory, scriptPath, [this] {
                QMetaObject::invokeMethod(
                    &context_, [this] { tickNotices(); }, Qt::QueuedConnection);
            });
    }
}

RunReporting::~RunReporting() {
    // The sending thread ends before the objects its queued calls reach.
    notices_.reset();
}

std::unique_ptr<RunReporting> RunReporting::forSettings(Clock& clock,
                                                        const ReportingSettings& settings,
                                                        const std::string& stateDirectory,
                                                        const std::string& scriptPath) {
    if (!settings.anything() && !standardErrorIsJournal()) {
        return nullptr;
    }
    return std::make_unique<RunReporting>(clock, settings, stateDirectory, scriptPath);
}

void RunReporting::runEvent(const RunEvent& event) {
    if (metrics_) {
        metrics_->runEvent(event);
    }
    if (journal_) {
        journal_->runEvent(event);
    }
    if (notices_) {
        notices_->runEvent(event);
    }
}

void RunReporting::probeRoundJudged(bool lineUp) {
    if (notices_) {
        notices_->probeRoundJudged(lineUp);
    }
}

void RunReporting::tickNotices() {
    notices_->tick();
    if (const std::optional<std::int64_t> waitMs = notices_->msUntilNextTick()) {
        retry_.start(
            static_cast<int>(std::min<std::int64_t>(*waitMs, std::numeric_limits<int>::max())));
    } else {
        retry_.stop();
    }
}

void RunReporting::finish(std::int64_t ms) {
    if (notices_) {
        notices_->waitIdle(ms);
    }
}

}  // namespace vintalo
