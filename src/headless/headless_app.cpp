#include "headless/headless_app.h"

#include <QCoreApplication>

#include "log/run_log.h"
#include "schedule/schedule_verdict.h"

namespace vintalo {

void LoggedCountdown::showCountdown() {
    announcedSeconds_ = Session::kCountdownSteps * Session::kTickMs / 1000;
}

void LoggedCountdown::stepCountdown(int value, bool) {
    // The run comes on the tick after the one that fills the bar.
    const int leftMs = (Session::kCountdownSteps - value + 1) * Session::kTickMs;
    if (leftMs <= (announcedSeconds_ - kAnnounceEverySeconds) * 1000) {
        announcedSeconds_ -= kAnnounceEverySeconds;
        logEvent("the script runs in " + std::to_string(announcedSeconds_) + " s");
    }
}

void LoggedCountdown::runEnded(const RunReport& report) {
    if (report.failed) {
        logEvent("run failed: " + report.summary +
                 (report.result.errorText.empty() ? "" : ": " + report.result.errorText));
    } else if (!report.result.errorText.empty()) {
        logEvent("run completed with a failure: " + report.result.errorText);
    }
}

HeadlessApp::HeadlessApp(HeadlessEnvironment environment)
    : env_(std::move(environment)),
      engine_(env_.scriptPath,
              {env_.clock, env_.pump, env_.notifier, env_.processStarter, env_.telnetPort}),
      session_({env_.clock, engine_, env_.notifier, env_.timeFormat, env_.records, env_.scriptPath,
                env_.watch, true, env_.events},
               env_.scheduleText) {
    session_.setView(view_);
    session_.setEndHandler([] { QCoreApplication::quit(); });
}

int HeadlessApp::exec() {
    if (judgeSchedule(session_.schedule()).nothingDue && env_.watch == nullptr) {
        logEvent("no schedule entry can be read: nothing runs until the program is ended");
    }
    session_.start();
    if (!session_.endRequested()) {
        driver_.start();
        QCoreApplication::exec();
    }
    return session_.exitCode();
}

}  // namespace vintalo
