#pragma once

#include <cstdint>

#include "net/console_link.h"
#include "net/tcp_connection.h"
#include "telnet/negotiation_guard.h"

namespace vintalo {

// How long the telnet client waits for a peer that does not answer.
struct TelnetLimits {
    // From the start of "open" to the peer's answer to the connect.
    int connectMs = 20000;
    // While a line is being written and the peer takes nothing.
    int sendStallMs = 30000;
    // Requests for one option within a second beyond which they count as a loop; answers
    // to all options together are held to four times as many (NegotiationGuard).
    int negotiationLoopCount = NegotiationGuard::kMaxPerSecond;
    // The most the reader takes in a second. A console sends a few kilobytes; a peer
    // that floods is read no faster than this (the rest waits in the network), so it
    // costs little CPU time, and the receive buffer keeps only its latest bytes anyway.
    std::int64_t readBytesPerSecond = 8 * 1024 * 1024;
};

// The protocol part of one telnet connection: the reader answers the peer's option
// negotiation and hands on the data; lines go straight to the socket from any thread.
class TelnetConnection final : public LinkConnection {
  public:
    static constexpr int kReadSize = 32768;
    static constexpr int kPollMs = 50;

    TelnetConnection(TcpConnection connection, const TelnetLimits& limits)
        : connection_(std::move(connection)), limits_(limits) {}

    const ByteSink* sink() const override { return &connection_; }
    LinkEnd exchange(LinkIo& io) override;
    // Ends the sending side: the peer sees the end of the stream; the reader sees the stop
    // at its next poll.
    void interrupt(bool /*opening*/) noexcept override { connection_.shutdownSend(); }

  private:
    const TcpConnection connection_;
    const TelnetLimits limits_;
};

}  // namespace vintalo
