#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "reporting/event_words.h"
#include "reporting/notice_queue.h"
#include "reporting/notice_target.h"
#include "session/run_events.h"

namespace vintalo {

struct NoticeSettings {
    std::vector<NoticeTarget> targets;         // --notify, each one checked
    EventSet events = kNoticeEvents;           // --notify-on
    std::vector<std::string> heartbeats = {};  // --heartbeat URL
    std::string sendmailPath = {};             // for mail targets
};

// Notices out of band and the heartbeat. Each event the settings ask for becomes one
// notice a target, written to the queue on disk at once (so none is lost with the line or
// the program), and the queue is sent in order by a thread of its own: the session never
// waits for the network. A notice is removed from the queue only after a 2xx (or a refusal
// for good); a try that fails is tried again after a back-off (30 s, doubled each time, at
// most an hour), at once when a probe round says the line is up, and at each run's end.
//
// Sent once: a notice leaves the queue only after its receiver took it, and a program
// sends only while it holds the queue's send turn, so two programs never send one notice
// both. What no program can rule out is an end between the receiver's 2xx and the removal
// (a crash, a power cut): that notice goes again at the next start, with the same id
// (the JSON's "id", the header Notice-Id), by which a receiver can drop the repeat.
//
// The heartbeat: each URL is fetched after each good run or probe round, and URL/fail
// after a failed run or a round that found the line down; it is never queued.
class NoticeOutbox final : public RunEvents {
  public:
    static constexpr std::int64_t kFirstRetryMs = 30000;
    static constexpr std::int64_t kLongestRetryMs = 3600000;
    static constexpr long kSendTimeoutMs = 10000;

    // `clock` times the back-off (and must outlive the outbox); the queue is kept in
    // `queueDirectory`. `onSent` (may be empty) is called on the sending thread when it
    // has done what it was asked: post it to the session's thread and call tick() there.
    NoticeOutbox(Clock& clock, NoticeSettings settings, std::string queueDirectory,
                 std::string scriptPath, std::function<void()> onSent = {});
    // Stops the sending thread after the try under way (bounded by its time-out).
    ~NoticeOutbox() override;
    NoticeOutbox(const NoticeOutbox&) = delete;
    NoticeOutbox& operator=(const NoticeOutbox&) = delete;

    void runEvent(const RunEvent& event) override;
    void probeRoundJudged(bool lineUp) override;

    // On the session's thread: learns how the last sending went and starts a retry that
    // has come due.
    void tick();
    // Milliseconds until the next retry; nothing while none waits.
    std::optional<std::int64_t> msUntilNextTick();
    // Waits at most `ms` of real time until the sending thread has nothing left to do;
    // false when it still has. For the program's end and for tests.
    bool waitIdle(std::int64_t ms);

    const NoticeQueue& queue() const { return queue_; }
    // The back-off before the next retry after the present failure.
    std::int64_t retryWaitMs() const { return retryWaitMs_; }

  private:
    void sendSoon();
    void heartbeat(bool good);
    void work();
    // Sends the queue's notices of this program's targets in order; false when one
    // could not be sent.
    bool sendQueue();
    const NoticeTarget* targetOf(const std::string& key) const;

    Clock& clock_;
    NoticeSettings settings_;
    NoticeQueue queue_;
    std::string scriptPath_;
    std::function<void()> onSent_;
    std::uint64_t counter_ = 0;

    // Session thread only.
    std::optional<std::int64_t> retryAtMs_;
    std::int64_t retryWaitMs_ = kFirstRetryMs;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool stopping_ = false;
    bool sendAsked_ = false;
    std::vector<std::string> heartbeatUrls_;
    bool busy_ = false;
    // Set by the thread when a sending ended: whether a notice failed.
    std::optional<bool> sendingFailed_;
    std::thread worker_;
};

}  // namespace vintalo
