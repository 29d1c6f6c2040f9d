#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "net/byte_sink.h"
#include "net/tcp_connection.h"

namespace vintalo {

// The bytes waiting to go out on one connection, shared by every thread that writes.
//
// Each message is queued whole and in one hold of the lock, so lines and answers go
// out in order and never interleave. Where any thread may write to the connection (a
// socket, a device), whichever thread comes next sends what the sink takes of the
// queue's front; where only one thread may (a library's session), that thread takes the
// front with peek and consume. The lock covers only queueing and one non-blocking send,
// never a wait for the sink, so a thread whose peer takes nothing holds up no other
// thread's queueing.
class SendQueue {
  public:
    SendQueue() = default;
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;

    // Queues `bytes` followed by `more` as one message. Returns the count of bytes
    // sent at which all of it has gone.
    std::uint64_t enqueue(std::string_view bytes, std::string_view more = {});

    // Sends what `sink` takes now of the queue's front. Returns 0 or the errno of the
    // failure.
    int flush(const ByteSink& sink);

    // Sends to `sink` until the count of bytes sent reaches `mark`, waiting for it in
    // slices of at most 50 ms with `whileWaiting` called after each. Returns 0, or
    // ECANCELED once `stop` is set, or the errno of a failed send.
    int sendUntil(const ByteSink& sink, std::uint64_t mark, const std::atomic<bool>& stop,
                  const WaitHook& whileWaiting);

    // For the one thread that writes: a copy of at most `most` bytes of the queue's front
    // (empty when nothing waits), and then how many of them went.
    void peek(std::string& chunk, std::size_t most) const;
    void consume(std::size_t count);

    // Bytes sent so far.
    std::uint64_t sent() const;

    // Waits up to `timeoutMs` until the count of bytes sent is no longer `seen`, or until
    // wakeWaiters is called.
    void waitForProgress(std::uint64_t seen, int timeoutMs);
    void wakeWaiters();

  private:
    // Counts `count` more bytes of the front as sent; the lock is held.
    void advanceLocked(std::size_t count);

    mutable std::mutex lock_;
    std::condition_variable progressed_;
    // Queued bytes not yet sent are pending_[begin_, end).
    std::string pending_;
    std::size_t begin_ = 0;
    std::uint64_t sent_ = 0;
    // Counts wakeWaiters calls, so that a waiter misses none.
    std::uint64_t wakes_ = 0;
};

}  // namespace vintalo
