#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "net/tcp_connection.h"

namespace vintalo {

// The bytes waiting to go out on one connection, shared by every thread that writes.
//
// Each message is queued whole and in one hold of the lock, so lines and answers go
// out in order and never interleave; whichever thread comes next sends what the socket
// takes of the queue's front. The lock covers only queueing and one non-blocking send,
// never a wait for the socket, so a thread whose peer takes nothing holds up no other
// thread's queueing.
class SendQueue {
  public:
    explicit SendQueue(const TcpConnection& connection) : connection_(connection) {}
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;

    // Queues `bytes` followed by `more` as one message. Returns the count of bytes
    // sent at which all of it has gone.
    std::uint64_t enqueue(std::string_view bytes, std::string_view more = {});

    // Sends until the count of bytes sent reaches `mark`, waiting for the socket in
    // slices of at most 50 ms with `whileWaiting` called after each. Returns 0, or
    // ECANCELED once `stop` is set, ETIMEDOUT once the socket has taken nothing for
    // `stallMs` (0: no limit), or the errno of a failed send.
    int sendUntil(std::uint64_t mark, int stallMs, const std::atomic<bool>& stop,
                  const WaitHook& whileWaiting);

    // Bytes sent so far.
    std::uint64_t sent() const;

  private:
    // Sends what the socket takes now. Returns 0 or the errno of the failure.
    int flush();

    const TcpConnection& connection_;
    mutable std::mutex lock_;
    // Queued bytes not yet sent are pending_[begin_, end).
    std::string pending_;
    std::size_t begin_ = 0;
    std::uint64_t sent_ = 0;
};

}  // namespace vintalo
