#include "program/headless_app.h"

#include <QCoreApplication>
#include <algorithm>

#include "common/run_log.h"
#include "common/run_stop.h"
#include "schedule/next_entry.h"
#include "schedule/schedule_flags.h"

namespace vintalo {

HeadlessApp::HeadlessApp(HeadlessEnvironment environment)
    : env_(std::move(environment)),
      engine_(env_.scriptPath, *this,
              {env_.clock, env_.pump, env_.notifier, env_.processStarter, env_.telnetPort}) {}

int HeadlessApp::exec() {
    lastCheck_ = readClock(env_.clock);
    if (!nowMode() && !msUntilNextEntry(env_.scheduleText, env_.timeFormat, lastCheck_.timeOfDay)) {
        logEvent("no schedule entry can be read: nothing runs until the program is ended");
    }
    if (nowMode()) {
        if (hasMark(env_.scheduleText, kRunAtOnceMark)) {
            runScript("now!");
        } else {
            startCountdown();
        }
    }
    if (!endRequested_) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            tick();
            timer_.start(static_cast<int>(nextTickMs()));
        });
        timer_.start(static_cast<int>(nextTickMs()));
        QCoreApplication::exec();
    }
    // As on the desktop; a run cut short by a signal counts in every mode.
    return programExitCode(nowMode(), engine_.runner().lastOutcome(), endedBySignal_, runStopped_);
}

void HeadlessApp::endForSignal(const std::string& why) {
    logEvent(why + ": ending");
    endedBySignal_ = true;
    if (countdownActive_) {
        countdownActive_ = false;
        logEvent("countdown cancelled");
    }
    requestEnd();
}

void HeadlessApp::tick() {
    try {
        testSchedule(env_.scheduleText, env_.timeFormat, env_.clock, lastCheck_,
                     [this] { startCountdown(); });
        if (countdownActive_) {
            countdownStep();
        }
    } catch (...) {
        env_.notifier.errorReport(currentErrorText());
    }
}

std::int64_t HeadlessApp::nextTickMs() {
    if (countdownActive_) {
        return kTickMs;
    }
    const std::optional<std::int64_t> untilMs =
        msUntilNextEntry(env_.scheduleText, env_.timeFormat, env_.clock.timeOfDay());
    return std::clamp<std::int64_t>(untilMs.value_or(kIdleTickMs), kTickMs, kIdleTickMs);
}

void HeadlessApp::startCountdown() {
    if (countdownActive_ || endRequested_) {
        return;
    }
    countdownActive_ = true;
    countdownValue_ = 0;
    announcedSeconds_ = kCountdownSteps * kTickMs / 1000;
    logEvent("countdown shown: the script runs in " + std::to_string(announcedSeconds_) + " s");
}

void HeadlessApp::countdownStep() {
    if (countdownValue_ == kCountdownSteps) {
        logEvent("countdown ran out");
        runScript(nowMode() ? "now" : "schedule");
        return;
    }
    ++countdownValue_;
    // The run comes on the tick after the one that fills the bar.
    const int leftMs = (kCountdownSteps - countdownValue_ + 1) * kTickMs;
    if (leftMs <= (announcedSeconds_ - kAnnounceEverySeconds) * 1000) {
        announcedSeconds_ -= kAnnounceEverySeconds;
        logEvent("the script runs in " + std::to_string(announcedSeconds_) + " s");
    }
}

void HeadlessApp::runScript(const std::string& trigger) {
    try {
        engine_.runner().run(trigger);
    } catch (const RunStopped&) {
        runStopped_ = true;
        // No pause before closing: the program is on its way out.
        if (engine_.telnet().isOpen()) {
            engine_.telnet().close();
            logEvent("telnet connection closed");
        }
    } catch (...) {
        env_.notifier.errorReport(currentErrorText());
    }
    // The "now" mode runs once and ends, whichever way the run ended: nobody is there to
    // close the program after an error or a missing script.
    if (nowMode()) {
        requestEnd();
    }
}

void HeadlessApp::resetCountdown() {
    countdownActive_ = false;
    countdownValue_ = 0;
}

bool HeadlessApp::nowMode() {
    return hasMark(env_.scheduleText, kNowMark);
}

void HeadlessApp::requestEnd() {
    endRequested_ = true;
    QCoreApplication::quit();
}

}  // namespace vintalo
