#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "net/console_address.h"
#include "net/tcp_connection.h"

namespace vintalo {

// How the peer ended the last connection of a console.
enum class PeerEnd {
    None,    // still open, never opened, or closed by this side
    Closed,  // the peer closed it
    Reset,   // the peer reset it, or the connection broke
};

// Called on a console's own thread with what the peer sent; it must not call back into
// the console.
using ConsoleDataHandler = std::function<void(std::string_view data)>;

// What a script's lines give the consoles that log in (SSH: "sshpass", "sshkey",
// "sshpin", "sshlegacy"); other transports take no notice of it. Never shown.
struct ConsoleLogin {
    std::string password;
    std::string keyPath;
    std::string pins;
    bool legacy = false;
};

// A text console that a script drives line by line, whatever carries it (telnet, SSH, a
// serial line). What the peer sends goes to the data handler its maker gave it; the
// script's console commands use only this interface and the table of schemes, so they
// read the same over every transport.
//
// open and close belong to one thread (the user-interface thread); writeLine, isOpen and
// peerEnd may be called from any thread.
class Console {
  public:
    virtual ~Console() = default;

    // Opens a connection to `address`, an address of this console's scheme, logging in
    // with `login` where the transport logs in; `whileWaiting` runs about every 50 ms of
    // the wait, within the transport's connect limit. Throws NetworkError when the peer
    // cannot be reached in time, and an error of the transport for anything else (such as
    // "Already connected.").
    virtual void open(const ConsoleAddress& address, const ConsoleLogin& login,
                      const WaitHook& whileWaiting) = 0;

    // True while the connection is open, and also while data that arrived before the
    // peer ended it is still being handed on.
    virtual bool isOpen() const noexcept = 0;
    // Once isOpen() is false, everything the peer sent has reached the receive buffer.
    virtual PeerEnd peerEnd() const noexcept = 0;
    // Sends `text` and the transport's end of line as one message; `whileWaiting` runs
    // about every 50 ms while the peer takes nothing. Returns the count of bytes sent.
    // Throws NetworkError when the peer has taken nothing for the send limit or the write
    // fails, and an error of the transport without an open connection.
    virtual std::size_t writeLine(std::string_view text, const WaitHook& whileWaiting) = 0;
    // Ends the connection; no data arrives after it. Never fails.
    virtual void close() noexcept = 0;
};

}  // namespace vintalo
