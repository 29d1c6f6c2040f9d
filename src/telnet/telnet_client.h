#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "telnet/tcp_connection.h"

namespace vintalo {

// A failure of the telnet client that a script may see; what() is the text to show.
class TelnetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The program's telnet client: one IPv4 TCP connection at a time, with a reader thread
// of its own that answers the peer's option negotiation and hands on the data.
//
// open, close and the destructor belong to one thread (the user-interface thread);
// writeLine and isOpen may be called from any thread.
class TelnetClient {
  public:
    // Raised on the reader thread once per read that brought at least one data byte,
    // with all of that read's data bytes. It must not call back into the client.
    using DataHandler = std::function<void(std::string_view data)>;

    static constexpr int kReadSize = 32768;
    static constexpr int kPollMs = 50;

    explicit TelnetClient(DataHandler onData);
    TelnetClient(const TelnetClient&) = delete;
    TelnetClient& operator=(const TelnetClient&) = delete;
    // Closes an open connection, without any pause.
    ~TelnetClient();

    // Connects to `host` on `port` and starts the reader thread. Sends nothing of its
    // own accord. Throws TelnetError("Already connected.") while a connection is
    // open, and NetworkError for an empty host, a name that cannot be resolved or a
    // connection that cannot be made.
    void open(const std::string& host, int port);

    // True while the connection is open, and also while data that arrived before the
    // peer closed it is still being processed. Never reads from the connection.
    bool isOpen() const noexcept { return open_.load(); }

    // Stops the reader thread and closes the connection; no data event follows. With
    // no connection open it does nothing. Never fails.
    void close() noexcept;

    // Writes `text` exactly as it stands, followed by CR LF, in one write. Without an
    // open connection throws TelnetError: "Connection Closed Gracefully." when the
    // last connection was open and has been closed, "Not connected." when there has
    // been none or the last attempt to open one failed.
    void writeLine(std::string_view text);

  private:
    void readLoop(const TcpConnection* connection);
    void release() noexcept;

    const DataHandler onData_;
    // Serialises open and close.
    std::mutex lifecycleMutex_;
    // Serialises every write to the connection, and guards `connection_` for writeLine.
    std::mutex writeMutex_;
    std::unique_ptr<TcpConnection> connection_;
    std::thread reader_;
    std::atomic<bool> open_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> lastConnectionWasOpen_{false};
};

}  // namespace vintalo
