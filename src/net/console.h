#pragma once

#include <cstddef>
#include <string_view>

#include "net/tcp_connection.h"

namespace vintalo {

// How the peer ended the last connection of a console.
enum class PeerEnd {
    None,    // still open, never opened, or closed by this side
    Closed,  // the peer closed it
    Reset,   // the peer reset it, or the connection broke
};

// A remote text console that a script drives line by line, whatever carries it (telnet,
// SSH). What the peer sends goes to the receive buffer its owner gave it; the script's
// console commands use only this interface, so they read the same over every transport.
//
// close belongs to the thread that opened the console; writeLine, isOpen and peerEnd may
// be called from any thread.
class Console {
  public:
    virtual ~Console() = default;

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
