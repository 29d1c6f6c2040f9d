#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/byte_sink.h"

namespace vintalo {

// A failure to reach a host or to use the connection; what() is the text to show.
class NetworkError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The address of a dotted IPv4 text: four decimal numbers from 0 to 255 joined by
// dots, in host byte order; nothing for any other text.
std::optional<std::uint32_t> parseDottedIPv4(std::string_view text);

// Called about every 50 ms while a call waits for the network, so that the caller's
// user interface stays alive; may be empty.
using WaitHook = std::function<void()>;

// One TCP connection (IPv4 or IPv6) over a POSIX socket, closed when the object goes.
//
// The calls are plain system calls on a socket that stays the same for the object's
// life, so one thread may receive while another sends and a third shuts the sending
// side down; only destroying or moving the object must wait until nobody uses it.
class TcpConnection final : public ByteSink {
  public:
    // Connects to `host` on `port`. A dotted IPv4 address or an IPv6 address (without
    // brackets) is used as it stands; any other text is resolved as a name to its IPv4
    // and IPv6 addresses, tried in the resolver's order. Gives up when `timeoutMs` have
    // passed without an answer, for all addresses together, rather than after the
    // system's own retries. Throws NetworkError on failure.
    static TcpConnection connect(const std::string& host, std::uint16_t port, int timeoutMs,
                                 const WaitHook& whileWaiting);

    TcpConnection(TcpConnection&& other) noexcept;
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    ~TcpConnection();

    enum class Wait { Readable, TimedOut, Failed };
    // Waits up to `timeoutMs` for bytes to read or for the peer's close.
    Wait waitReadable(int timeoutMs) const;

    // Reads what has arrived, at most `size` bytes: the count read, 0 when the peer
    // has closed, -1 on a failure of the connection.
    std::ptrdiff_t receive(char* buffer, std::size_t size) const;

    // Waits up to `timeoutMs` until the socket takes more bytes (or has failed).
    void waitWritable(int timeoutMs) const override;

    // Writes what the socket takes at once of `bytes`, without waiting: the count
    // written (0 when it takes nothing now), or minus the errno of a failure. A peer
    // that has gone gives an error, never a signal.
    std::ptrdiff_t sendSome(std::string_view bytes) const override;

    // Shuts the sending side down (the peer sees the end of the stream).
    void shutdownSend() const;

    // Shuts both sides down: a thread blocked on the socket, in this object or in a
    // library that was handed the socket, wakes and sees the end.
    void shutdownBoth() const;

    // The socket, for a library that runs its own protocol on it; it stays this
    // object's, closed when the object goes.
    int nativeHandle() const { return fd_; }

  private:
    explicit TcpConnection(int fd) : fd_(fd) {}
    void reset() noexcept;

    int fd_ = -1;
};

}  // namespace vintalo
