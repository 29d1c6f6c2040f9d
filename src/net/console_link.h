#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "net/byte_sink.h"
#include "net/console.h"
#include "net/send_queue.h"

namespace vintalo {

// How one connection of a console ended, as its protocol part tells.
struct LinkEnd {
    PeerEnd end = PeerEnd::None;
    // For a connection that broke (Reset): what a line written afterwards fails with.
    std::string text;
};

// What the protocol part of a connection reaches of its console on the link thread.
class LinkIo {
  public:
    LinkIo(const std::atomic<bool>& stop, const ConsoleDataHandler& onData, SendQueue& queue)
        : stop_(stop), onData_(onData), queue_(queue) {}

    // True once this side closes the console (or gives up opening it): the part ends as
    // soon as it can.
    bool stopRequested() const noexcept { return stop_.load(); }
    const std::atomic<bool>& stopFlag() const noexcept { return stop_; }
    // Hands on what the peer sent, unless a close has begun.
    void deliver(std::string_view data) const;
    // The lines to send, queued by writeLine; the part may queue answers of its own.
    SendQueue& queue() const { return queue_; }

  private:
    const std::atomic<bool>& stop_;
    const ConsoleDataHandler& onData_;
    SendQueue& queue_;
};

// The protocol part of one connection of a console: what telnet, SSH or a serial line
// do differently. It is made once the connection is (a TCP connect, a device opened) and
// runs on the link thread that the console starts for it; a few calls come from the
// console's other threads, as each says.
class LinkConnection {
  public:
    virtual ~LinkConnection() = default;

    // Where any thread may write the queued lines itself, without waiting (a socket, a
    // device); none when only the link thread may write (a library's session), which
    // wake() then tells of them.
    virtual const ByteSink* sink() const { return nullptr; }
    // True when opening goes on on the link thread (a key exchange, a login), while the
    // opening thread waits up to the connect limit; false when the link is open at once.
    virtual bool opensOnLinkThread() const { return false; }
    // On the link thread, when opensOnLinkThread: the rest of the opening. Throws what
    // ends the attempt.
    virtual void finishOpening(LinkIo& io) { (void)io; }
    // From the opening thread, when the connect limit passes during finishOpening: the
    // text of the failure.
    virtual std::string openTimeoutText(int connectMs) const;
    // On the link thread: reads what the peer sends and hands it on (io.deliver), and
    // writes what is queued when only this thread writes, until the peer ends the
    // connection or io.stopRequested(); waits at most about 50 ms at a time, so that a
    // stop is seen. Returns how the connection ended.
    virtual LinkEnd exchange(LinkIo& io) = 0;
    // From any thread: lines were queued, or a stop was asked for.
    virtual void wake() noexcept {}
    // From the closing thread, before it waits for the link thread: ends whatever the
    // link thread may block in (`opening`: the opening has not finished).
    virtual void interrupt(bool opening) noexcept { (void)opening; }
};

// The lifecycle of a console's connection, the same over every transport: opening with
// a deadline, the link thread that reads, lines sent with a limit on a peer that takes
// nothing, the peer's end, the close, and the texts of each. A transport adds how to
// make a connection (its open) and its protocol part (a LinkConnection).
//
// open, close and the destructor belong to one thread (the user-interface thread);
// writeLine, isOpen and peerEnd may be called from any thread. A transport whose protocol
// part uses members of its own closes the console in its own destructor.
class ConsoleLink : public Console {
  public:
    ConsoleLink(const ConsoleLink&) = delete;
    ConsoleLink& operator=(const ConsoleLink&) = delete;
    // Closes an open connection, without any pause.
    ~ConsoleLink() override;

    // True while the connection is open, and also while data that arrived before the
    // peer ended it is still being handed on. Never reads from the connection.
    bool isOpen() const noexcept override { return open_.load(); }
    // Once isOpen() is false, every data event of the connection has been raised.
    PeerEnd peerEnd() const noexcept override { return peerEnd_.load(); }

    // Queues `text` exactly as it stands and the line end as one message that no answer
    // interrupts, and waits until the peer has taken it; `whileWaiting` runs about every
    // 50 ms meanwhile. Returns the count of bytes sent. Throws NetworkError when the peer
    // has taken nothing for the send limit (what is left of the line stays queued, so the
    // stream stays whole should the peer read again) or the write fails. Without an open
    // connection throws the transport's error: "Connection Closed Gracefully." when the
    // last connection was open and has ended (or is closed meanwhile), what broke it when
    // it broke, "Not connected." when there has been none or the last attempt to open
    // one failed.
    std::size_t writeLine(std::string_view text, const WaitHook& whileWaiting = {}) override;

    // Stops the link thread and ends the connection; no data event follows. With no
    // connection open it does nothing. Never fails.
    void close() noexcept override;

  protected:
    using SteadyClock = std::chrono::steady_clock;

    // `lineEnd` follows every line; `connectMs` is the connect limit, `sendStallMs` the
    // send limit (0: none).
    ConsoleLink(ConsoleDataHandler onData, std::string lineEnd, int connectMs, int sendStallMs);

    // The start of a transport's open: throws "Already connected." while a connection is
    // open, and frees the last one, which the peer ended.
    void beginOpen();
    // The end of a transport's open, once it has made the connection: starts the link
    // thread on it. When the connection opens on the link thread, waits for that in
    // slices of 50 ms with `whileWaiting` after each, up to `deadline`; then throws
    // NetworkError with the connection's openTimeoutText, or what the opening threw, or
    // "Not connected." when the console was closed meanwhile. Throws "Already connected."
    // should another open have come first. A hook that throws ends the attempt with that.
    void startLink(std::unique_ptr<LinkConnection> connection, SteadyClock::time_point deadline,
                   const WaitHook& whileWaiting);

    int connectMs() const noexcept { return connectMs_; }

    // Throws the transport's own error with `text`.
    virtual void raise(const std::string& text) const = 0;

  private:
    struct Link;
    enum class Stage { Opening, Open, Ended };

    void run(std::shared_ptr<Link> link);
    void release() noexcept;
    std::shared_ptr<Link> currentLink() const;
    [[noreturn]] void fail(const std::string& text) const;
    [[noreturn]] void throwNotConnected() const;

    const ConsoleDataHandler onData_;
    const std::string lineEnd_;
    const int connectMs_;
    const int sendStallMs_;
    // Serialises open and close.
    std::mutex lifecycleMutex_;
    std::thread worker_;

    // Guards everything below it; `changed_` is notified when the stage changes.
    mutable std::mutex stateMutex_;
    std::condition_variable changed_;
    std::shared_ptr<Link> link_;
    Stage stage_ = Stage::Ended;
    std::exception_ptr openError_;
    std::string brokenText_;

    std::atomic<bool> open_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> lastConnectionWasOpen_{false};
    // Set after `brokenText_`.
    std::atomic<PeerEnd> peerEnd_{PeerEnd::None};
};

}  // namespace vintalo
