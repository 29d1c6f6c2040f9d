#pragma once

#include <QTimer>
#include <optional>

#include "session/session.h"

namespace vintalo {

// Wakes the session when it asks, on both front ends: one single-shot timer, timed after
// each tick, and whenever the session says the next wake-up may have come sooner, to
// Session::msUntilNextTick(): every step of a countdown, else the nearest wake-up of its
// triggers, so that an idle program does not poll. Owned by the front end, on the
// session's thread; the session must outlive it.
class TickDriver final {
  public:
    explicit TickDriver(Session& session);
    ~TickDriver();
    TickDriver(const TickDriver&) = delete;
    TickDriver& operator=(const TickDriver&) = delete;

    // The first tick comes when the session asks for it.
    void start();
    // Times the next tick anew; nothing before start().
    void wake();
    // One tick now, as the timer gives it; once started, the next one is timed before and
    // after it.
    void tickNow();
    // Milliseconds the timer was last set to; empty while it does not run.
    std::optional<int> nextTickInMs() const;

  private:
    void timeNextTick();

    Session& session_;
    QTimer timer_;
    bool started_ = false;
};

}  // namespace vintalo
