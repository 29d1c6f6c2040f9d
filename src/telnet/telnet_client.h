#pragma once

#include <string>

#include "net/console_error.h"
#include "net/console_link.h"
#include "net/tcp_connection.h"
#include "telnet/telnet_connection.h"

namespace vintalo {

// A failure of the telnet client that a script may see; what() is the text to show.
class TelnetError : public ConsoleError {
  public:
    using ConsoleError::ConsoleError;
};

// The program's telnet client: one TCP connection at a time, with a reader thread
// of its own that answers the peer's option negotiation and hands on the data. Every
// line ends in CR LF (telnetScheme()).
//
// open, close and the destructor belong to one thread (the user-interface thread);
// writeLine, isOpen and peerEnd may be called from any thread.
class TelnetClient final : public ConsoleLink {
  public:
    // Raised on the reader thread once per read that brought at least one data byte,
    // with all of that read's data bytes. It must not call back into the client.
    using DataHandler = ConsoleDataHandler;

    static constexpr int kReadSize = TelnetConnection::kReadSize;
    static constexpr int kPollMs = TelnetConnection::kPollMs;

    using Limits = TelnetLimits;

    using PeerEnd = vintalo::PeerEnd;

    explicit TelnetClient(DataHandler onData, Limits limits = {});
    ~TelnetClient() override;

    // Connects to `host` on `port` and starts the reader thread; `whileWaiting` runs
    // about every 50 ms of the wait. Sends nothing of its own accord. Throws
    // TelnetError("Already connected.") while a connection is open, and NetworkError
    // for an empty host, a name that cannot be resolved, a connection that cannot be
    // made, or no answer within the connect limit.
    void open(const std::string& host, int port, const WaitHook& whileWaiting = {});
    // The same for the host and port of `address`; telnet logs in by the script's lines.
    void open(const ConsoleAddress& address, const ConsoleLogin& login,
              const WaitHook& whileWaiting) override;

  private:
    void raise(const std::string& text) const override;

    const Limits limits_;
};

}  // namespace vintalo
