/*
 * Answers the request lines that later starts of the same script send to the program holding the
 * script's claim. The constructor gives the claim's listening socket to an InstanceServer whose
 * callback is handle. handle decodes each line, refuses unreadable requests or those for another
 * script path, answers status at once, turns away the other front end, and passes every other
 * request to takeStart. Each answer carries a snapshot of the session built by answerWithState,
 * and each Handled pairs the encoded answer with an optional action that the server runs once the
 * answer is out.
 */
#include "instance/instance_service.h"

#include <unistd.h>

#include "instance/schedule_keeper.h"
#include "log/run_log.h"
#include "records/record_time.h"
#include "schedule/schedule.h"
#include "schedule/schedule_verdict.h"
#include "session/session.h"

namespace vintalo {

InstanceService::InstanceService(InstanceClaim& claim, InstanceServiceLinks links)
    : claim_(claim), links_(std::move(links)) {
    // server_ is built last because the callback captures this and reads claim_ and links_. The
    // listening socket is moved out of the claim into the server.
    server_ = std::make_unique<InstanceServer>(
        std::move(claim_.listening), [this](const std::string& line) { return handle(line); });
}

InstanceService::~InstanceService() = default;

std::vector<std::string> watchStatusLines(const WatchState& watch) {
    std::string probes;
    for (const std::string& probe : watch.probes) {
        // Joins the probes with ", ": {"a", "b"} gives "a, b", and an empty list leaves "(probes:
        // )".
        probes += (probes.empty() ? "" : ", ") + probe;
    }
    std::vector<std::string> lines{"watch: " + watch.phase + " (probes: " + probes + ")"};
    if (watch.outageSinceMs) {
        lines.push_back("outage: since " + localDateTime(*watch.outageSinceMs) + ", cause " +
                        (watch.cause.empty() ? "unknown" : watch.cause));
    } else {
        lines.push_back("outage: none");
    }
    // What holds a run back is reported first, even during an outage. Only an open outage with
    // nothing holding it back reads "may come now".
    if (!watch.heldBy.empty()) {
        lines.push_back(
            "next run: " + (watch.nextAttempt ? "may come at " + *watch.nextAttempt + "; " : "") +
            "held back: " + watch.heldBy);
    } else if (watch.outageSinceMs) {
        lines.push_back("next run: may come now");
    } else {
        lines.push_back("next run: when the probes find the connection down");
    }
    return lines;
}

// Every answer, refusals included, carries the front end, pid and script path of this program and
// the session's state at this moment.
InstanceAnswer InstanceService::answerWithState(InstanceAnswer::Result result,
                                                std::string message) const {
    InstanceAnswer answer;
    answer.result = result;
    answer.frontEnd = claim_.frontEnd;
    answer.pid = ::getpid();
    answer.scriptPath = claim_.scriptPath;
    answer.message = std::move(message);
    answer.scheduleText = links_.session.schedule().text;
    if (const std::optional<std::time_t> due = links_.session.nextDue()) {
        // The cast comes before the multiplication so the product is formed in 64 bits: a due time
        // of 90 s gives 90000 ms. nextDueMs stays unset when nothing is due.
        answer.nextDueMs = static_cast<std::int64_t>(*due) * 1000;
    }
    answer.running = links_.session.running();
    if (const std::optional<WatchState> watch = links_.session.watchState()) {
        // watchLines stays empty when the session has no watch state.
        answer.watchLines = watchStatusLines(*watch);
    }
    return answer;
}

InstanceServer::Handled InstanceService::handle(const std::string& requestLine) {
    const std::optional<InstanceRequest> request = decodeRequest(requestLine);
    if (!request) {
        return {encodeAnswer(
                    answerWithState(InstanceAnswer::Result::Refused, "the request cannot be read")),
                nullptr};
    }
    // The script path is checked before the kind, so even --status is refused for another script.
    if (request->scriptPath != claim_.scriptPath) {
        return {encodeAnswer(answerWithState(InstanceAnswer::Result::Refused,
                                             "this program runs another script")),
                nullptr};
    }
    if (request->kind == InstanceRequest::Kind::Status) {
        return {encodeAnswer(answerWithState(InstanceAnswer::Result::Status, "")), nullptr};
    }
    // The front end is checked only after Status has been answered, so --status from either front
    // end gets the state.
    if (request->frontEnd != claim_.frontEnd) {
        logEvent("a " + std::string(frontEndName(request->frontEnd)) + " program (pid " +
                 std::to_string(request->pid) +
                 ") for this script was turned away: this program runs it");
        return {encodeAnswer(answerWithState(InstanceAnswer::Result::OtherFrontEnd,
                                             "the other front end runs this script")),
                nullptr};
    }
    return takeStart(request->scheduleText);
}

InstanceServer::Handled InstanceService::takeStart(const std::optional<std::string>& scheduleText) {
    // onHandedOver is optional; tell does nothing without it. It is captured by copy into each
    // deferred action.
    const auto tell = [this](HandedStart what) {
        if (links_.onHandedOver) {
            links_.onHandedOver(what);
        }
    };
    // A start without a schedule changes nothing, yet it is still Accepted and told as
    // NothingGiven once the answer is out.
    if (!scheduleText) {
        logEvent("second start without a schedule: nothing handed over");
        return {encodeAnswer(answerWithState(InstanceAnswer::Result::Accepted,
                                             "no schedule text given: nothing handed over")),
                [tell] { tell(HandedStart::NothingGiven); }};
    }
    const Schedule schedule = parseSchedule(*scheduleText, links_.timeFormat);
    // A refused text gets no action, so neither the session nor the keeper changes and nothing is
    // told.
    if (const std::string why = scheduleFaultText(judgeSchedule(schedule)); !why.empty()) {
        logEvent("second start refused: " + why);
        return {encodeAnswer(answerWithState(InstanceAnswer::Result::Refused, why)), nullptr};
    }
    // For "now" or "now!", the session is captured by reference and atOnce by value. The run or
    // countdown starts only after the answer has been sent.
    if (schedule.now) {
        // A one-off run: the schedule stays as it is.
        Session& session = links_.session;
        const bool atOnce = schedule.runAtOnce;
        logEvent(std::string("second start: ") +
                 (atOnce ? "the script runs now" : "the countdown starts"));
        return {encodeAnswer(answerWithState(
                    InstanceAnswer::Result::Accepted,
                    atOnce ? "the script runs there now" : "the countdown starts there now")),
                [this, &session, atOnce, tell] {
                    // A run now is told before it starts. A countdown is started, the headless
                    // tick is woken and only then is it told.
                    if (atOnce) {
                        tell(HandedStart::RunNow);
                        session.runNowFor(TriggerKind::SecondStart);
                    } else {
                        session.startCountdown();
                        if (links_.wake) {
                            links_.wake();
                        }
                        tell(HandedStart::Countdown);
                    }
                }};
    }
    logEvent("second start: schedule replaced by \"" + *scheduleText + "\"");
    // Unlike the one-off case, the replacement happens before the answer is encoded, so the
    // answer's scheduleText already shows the new text. Only the telling is deferred.
    links_.session.setScheduleText(*scheduleText);
    if (links_.keeper != nullptr) {
        links_.keeper->keep(*scheduleText);
    }
    if (links_.wake) {
        links_.wake();
    }
    return {encodeAnswer(answerWithState(InstanceAnswer::Result::Accepted,
                                         "schedule replaced by \"" + *scheduleText + "\"")),
            [tell] { tell(HandedStart::ScheduleReplaced); }};
}

}  // namespace vintalo
