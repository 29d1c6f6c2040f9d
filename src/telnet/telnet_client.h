#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "net/console.h"
#include "net/send_queue.h"
#include "net/tcp_connection.h"
#include "telnet/negotiation_guard.h"

namespace vintalo {

// A failure of the telnet client that a script may see; what() is the text to show.
class TelnetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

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

// The program's telnet client: one TCP connection at a time, with a reader thread
// of its own that answers the peer's option negotiation and hands on the data.
//
// open, close and the destructor belong to one thread (the user-interface thread);
// writeLine, isOpen and peerEnd may be called from any thread.
class TelnetClient final : public Console {
  public:
    // Raised on the reader thread once per read that brought at least one data byte,
    // with all of that read's data bytes. It must not call back into the client.
    using DataHandler = std::function<void(std::string_view data)>;

    static constexpr int kReadSize = 32768;
    static constexpr int kPollMs = 50;

    using Limits = TelnetLimits;

    using PeerEnd = vintalo::PeerEnd;

    explicit TelnetClient(DataHandler onData, Limits limits = {});
    TelnetClient(const TelnetClient&) = delete;
    TelnetClient& operator=(const TelnetClient&) = delete;
    // Closes an open connection, without any pause.
    ~TelnetClient() override;

    // Connects to `host` on `port` and starts the reader thread; `whileWaiting` runs
    // about every 50 ms of the wait. Sends nothing of its own accord. Throws
    // TelnetError("Already connected.") while a connection is open, and NetworkError
    // for an empty host, a name that cannot be resolved, a connection that cannot be
    // made, or no answer within the connect limit.
    void open(const std::string& host, int port, const WaitHook& whileWaiting = {});

    // True while the connection is open, and also while data that arrived before the
    // peer closed it is still being processed. Never reads from the connection.
    bool isOpen() const noexcept override { return open_.load(); }

    // Once isOpen() is false, every data event of the connection has been raised.
    PeerEnd peerEnd() const noexcept override { return peerEnd_.load(); }

    // Stops the reader thread and closes the connection; no data event follows. With
    // no connection open it does nothing. Never fails.
    void close() noexcept override;

    // Writes `text` exactly as it stands, followed by CR LF, as one message that no
    // answer interrupts; `whileWaiting` runs about every 50 ms while the peer is not
    // taking data. Throws NetworkError when the peer has taken nothing for the send
    // limit (what is left of the line stays queued, so the stream stays whole should
    // the peer read again) or the write fails. Without an open connection throws TelnetError:
    // "Connection Closed Gracefully." when the last connection was open and has been
    // closed, the system's text (such as "Connection reset by peer.") when the peer
    // reset it, "Not connected." when there has been none or the last attempt to open
    // one failed.
    void writeLine(std::string_view text, const WaitHook& whileWaiting = {}) override;

  private:
    // One open connection with its queue of outgoing bytes. Shared by the reader and
    // a writer, so the socket stays until the last of them has let go of it.
    struct Link {
        explicit Link(TcpConnection tcp) : connection(std::move(tcp)), queue(connection) {}
        TcpConnection connection;
        SendQueue queue;
    };

    void readLoop(std::shared_ptr<Link> link);
    void release() noexcept;
    std::shared_ptr<Link> currentLink() const;
    [[noreturn]] void throwNotConnected() const;

    const DataHandler onData_;
    const Limits limits_;
    // Serialises open and close.
    std::mutex lifecycleMutex_;
    // Guards `link_`; held only to copy or replace it.
    mutable std::mutex linkMutex_;
    std::shared_ptr<Link> link_;
    std::thread reader_;
    std::atomic<bool> open_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> lastConnectionWasOpen_{false};
    std::atomic<PeerEnd> peerEnd_{PeerEnd::None};
    // The errno of a broken connection, set before `peerEnd_`.
    std::atomic<int> brokenError_{0};
};

}  // namespace vintalo
