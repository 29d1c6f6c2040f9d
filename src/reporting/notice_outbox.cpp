/*
 * Turns run events into queued notices and leaves the network work to one worker thread, so the
 * session thread never waits on it. runEvent renders one message per target and appends it to the
 * disk queue, then sendSoon sets sendAsked_ under mutex_ and wakes the worker; heartbeat fills
 * heartbeatUrls_ the same way. The worker fetches the heartbeat URLs, sends the queue, stores the
 * result in sendingFailed_ and calls onSent_. After that the session side is expected to call
 * tick(), which turns the result into a back-off held in retryAtMs_ and retryWaitMs_; the worker
 * never touches those two.
 */
#include "reporting/notice_outbox.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "log/run_log.h"
#include "records/record_time.h"
#include "reporting/notice_message.h"
#include "reporting/notice_sender.h"

namespace vintalo {

namespace {

std::string failUrl(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url + "/fail";
}

}  // namespace

NoticeOutbox::NoticeOutbox(Clock& clock, NoticeSettings settings, std::string queueDirectory,
                           std::string scriptPath, std::function<void()> onSent)
    : clock_(clock),
      settings_(std::move(settings)),
      queue_(std::move(queueDirectory)),
      scriptPath_(std::move(scriptPath)),
      onSent_(std::move(onSent)) {
    // Every member is built before the constructor body runs, and the worker's wait checks
    // sendAsked_ before sleeping, so the sendSoon below cannot be missed even if it comes before
    // the thread waits.
    worker_ = std::thread([this] { work(); });
    // What an earlier program left unsent goes now.
    if (!settings_.targets.empty()) {
        // With no targets, targetOf would match no queued notice, so a send would find nothing to
        // do.
        sendSoon();
    }
}

NoticeOutbox::~NoticeOutbox() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        // Set under the mutex so the worker's wait predicate sees it; sendQueue also checks it
        // before each notice, so join waits for at most the try under way.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Linear search; nullptr for a key that is not among this program's targets, since the shared
// queue file may hold notices for other programs' targets.
const NoticeTarget* NoticeOutbox::targetOf(const std::string& key) const {
    for (const NoticeTarget& target : settings_.targets) {
        if (target.key == key) {
            return &target;
        }
    }
    return nullptr;
}

void NoticeOutbox::runEvent(const RunEvent& event) {
    const bool runEnded =
        event.kind == RunEventKind::RunSucceeded || event.kind == RunEventKind::RunFailed;
    if (runEnded) {
        // The heartbeat goes at each run end whether or not notices for that event were asked for.
        heartbeat(event.kind == RunEventKind::RunSucceeded);
    }
    if ((settings_.events & eventBit(event.kind)) == 0 || settings_.targets.empty()) {
        // Nothing is queued, but a run end still cuts a waiting back-off short and retries what is
        // already queued.
        if (runEnded && retryAtMs_) {
            sendSoon();
        }
        return;
    }
    // Read once per event and shared by all targets.
    const std::vector<NamedValue> values = scriptValues(scriptPath_);
    for (const NoticeTarget& target : settings_.targets) {
        // Unique across programs and restarts: the time, the process and a count.
        const std::string id = std::to_string(currentEpochMs()) + "-" + std::to_string(::getpid()) +
                               "-" + std::to_string(++counter_);
        const NoticeMessage message =
            noticeMessage(event, target.channel, id, values, target.address);
        // The message is stored already rendered, with the target's key rather than its address;
        // at send time the key must still match a target in settings_.
        queue_.add({id, target.key, std::string(eventName(event.kind)), message.contentType,
                    message.headers, message.body});
    }
    sendSoon();
}

void NoticeOutbox::probeRoundJudged(bool lineUp) {
    heartbeat(lineUp);
    // A line found down leaves the back-off as it stands.
    if (lineUp && retryAtMs_) {
        sendSoon();
    }
}

void NoticeOutbox::heartbeat(bool good) {
    if (settings_.heartbeats.empty()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        heartbeatUrls_.clear();  // only the latest state matters
        for (const std::string& url : settings_.heartbeats) {
            heartbeatUrls_.push_back(good ? url : failUrl(url));
        }
    }
    wake_.notify_all();
}

void NoticeOutbox::sendSoon() {
    // Clearing the due time makes msUntilNextTick report nothing until tick learns how this send
    // went.
    retryAtMs_.reset();
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        sendAsked_ = true;
    }
    wake_.notify_all();
}

void NoticeOutbox::tick() {
    std::optional<bool> failed;
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        // Taking and clearing the result means each sending's result is handled once, however
        // often tick runs.
        std::swap(failed, sendingFailed_);
    }
    if (failed) {
        if (*failed) {
            // The wait grows 30, 60, 120, 240, 480, 960, 1920 s and then stays at 3600 s, because
            // 1920 s doubled exceeds kLongestRetryMs; a send that succeeds resets it to 30 s.
            retryAtMs_ = clock_.elapsedMs() + retryWaitMs_;
            logEvent("notices: some could not be sent; the next try comes in " +
                     std::to_string(retryWaitMs_ / 1000) + " s, or once the line is up");
            retryWaitMs_ = std::min(retryWaitMs_ * 2, kLongestRetryMs);
        } else {
            retryAtMs_.reset();
            retryWaitMs_ = kFirstRetryMs;
        }
    }
    if (retryAtMs_ && clock_.elapsedMs() >= *retryAtMs_) {
        sendSoon();
    }
}

std::optional<std::int64_t> NoticeOutbox::msUntilNextTick() {
    if (!retryAtMs_) {
        return std::nullopt;
    }
    // Zero once the retry is due, so the caller never gets a negative wait.
    return std::max<std::int64_t>(0, *retryAtMs_ - clock_.elapsedMs());
}

bool NoticeOutbox::waitIdle(std::int64_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // busy_ is part of the predicate because the worker clears sendAsked_ and heartbeatUrls_
    // before the work is done.
    return idle_.wait_for(lock, std::chrono::milliseconds(ms),
                          [this] { return !busy_ && !sendAsked_ && heartbeatUrls_.empty(); });
}

void NoticeOutbox::work() {
    // Signals are for the user-interface thread; a sendmail that ends early must not end
    // the program with SIGPIPE.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);

    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The predicate handles spurious wake-ups; stopping_ wins over pending work, and queued
        // notices stay in the file.
        wake_.wait(lock, [this] { return stopping_ || sendAsked_ || !heartbeatUrls_.empty(); });
        if (stopping_) {
            return;
        }
        const bool send = sendAsked_;
        sendAsked_ = false;
        const std::vector<std::string> beats = std::move(heartbeatUrls_);
        // A moved-from vector is valid but unspecified, so it is cleared to be sure the wait
        // predicate sees it empty.
        heartbeatUrls_.clear();
        busy_ = true;
        lock.unlock();
        for (const std::string& url : beats) {
            const SendOutcome outcome = fetchUrl(url, kSendTimeoutMs);
            if (outcome.result != SendResult::Sent) {
                logEvent("heartbeat " + url + " failed: " + outcome.detail);
            }
        }
        // A wake-up for heartbeats only does not touch sendingFailed_, so tick keeps the back-off
        // as it was.
        const bool failed = send && !sendQueue();
        lock.lock();
        busy_ = false;
        if (send) {
            sendingFailed_ = failed;
        }
        // onSent_ and the notify run without the lock, so the callback may itself take mutex_, for
        // example through waitIdle.
        lock.unlock();
        if (onSent_) {
            onSent_();
        }
        idle_.notify_all();
        lock.lock();
    }
}

bool NoticeOutbox::sendQueue() {
    // The turn is held for the whole pass, across every send and removal.
    const NoticeQueue::SendTurn turn(queue_);
    if (!turn.held()) {
        return true;  // another program sends the queue now
    }
    // Read again after each notice: the session may have added to the queue meanwhile.
    for (;;) {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            if (stopping_) {
                return false;
            }
        }
        std::optional<QueuedNotice> next;
        // Takes the oldest notice of this program's targets; notices of unknown targets are
        // skipped and left in the file.
        for (QueuedNotice& notice : queue_.all()) {
            if (targetOf(notice.target) != nullptr) {
                next = std::move(notice);
                break;
            }
        }
        if (!next) {
            return true;
        }
        // Cannot be null: the loop above found this key, and settings_ does not change.
        const NoticeTarget& target = *targetOf(next->target);
        const SendOutcome outcome =
            sendNotice(target, *next, kSendTimeoutMs, settings_.sendmailPath);
        // A failure ends the pass, so later notices wait behind this one and the order is kept.
        if (outcome.result == SendResult::Failed) {
            logEvent("notice " + next->event + " (" + next->id +
                     ") not sent yet: " + outcome.detail);
            return false;
        }
        // A refusal is dropped from the queue just like a sent notice, because trying again would
        // not help.
        if (outcome.result == SendResult::Refused) {
            logEvent("notice " + next->event + " (" + next->id + ") refused by its receiver (" +
                     outcome.detail + "): dropped");
        } else {
            logEvent("notice " + next->event + " (" + next->id + ") sent");
        }
        if (!queue_.remove(next->id)) {
            return false;  // it stays, and would go again: stop rather than repeat it now
        }
    }
}

}  // namespace vintalo
