#include "telnet/telnet_client.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "telnet/telnet_parser.h"

namespace vintalo {

TelnetClient::TelnetClient(DataHandler onData) : onData_(std::move(onData)) {}

TelnetClient::~TelnetClient() {
    close();
}

void TelnetClient::open(const std::string& host, int port) {
    const std::lock_guard<std::mutex> life(lifecycleMutex_);
    if (open_.load()) {
        throw TelnetError("Already connected.");
    }
    // A connection that the peer closed: its reader has ended; free it before the next.
    release();
    lastConnectionWasOpen_.store(false);
    if (port < 1 || port > 65535) {
        throw NetworkError("Invalid port " + std::to_string(port) + ".");
    }
    auto connection = std::make_unique<TcpConnection>(
        TcpConnection::connect(host, static_cast<std::uint16_t>(port)));
    const TcpConnection* reading = connection.get();
    stopRequested_.store(false);
    open_.store(true);
    lastConnectionWasOpen_.store(true);
    {
        const std::lock_guard<std::mutex> hold(writeMutex_);
        connection_ = std::move(connection);
    }
    try {
        reader_ = std::thread(&TelnetClient::readLoop, this, reading);
    } catch (...) {
        open_.store(false);
        lastConnectionWasOpen_.store(false);
        const std::lock_guard<std::mutex> hold(writeMutex_);
        connection_.reset();
        throw;
    }
}

void TelnetClient::close() noexcept {
    const std::lock_guard<std::mutex> life(lifecycleMutex_);
    release();
}

// Ask the reader to stop, end the sending side, wait for the reader, then close the
// socket: the socket is closed only once no thread can use it any more, so its number
// can never be reused under the reader's feet.
void TelnetClient::release() noexcept {
    if (connection_ == nullptr) {
        return;
    }
    stopRequested_.store(true);
    connection_->shutdownSend();
    if (reader_.joinable()) {
        reader_.join();
    }
    open_.store(false);
    std::unique_ptr<TcpConnection> closing;
    {
        const std::lock_guard<std::mutex> hold(writeMutex_);
        closing = std::move(connection_);
    }
}

void TelnetClient::writeLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    const std::lock_guard<std::mutex> hold(writeMutex_);
    if (!open_.load() || connection_ == nullptr) {
        throw TelnetError(lastConnectionWasOpen_.load() ? "Connection Closed Gracefully."
                                                        : "Not connected.");
    }
    const int error = connection_->sendAll(line, &stopRequested_);
    if (error == ECANCELED) {
        throw TelnetError("Connection Closed Gracefully.");  // closed while the peer took nothing
    }
    if (error != 0) {
        throw NetworkError("Cannot write to the connection: " +
                           std::system_category().message(error));
    }
}

void TelnetClient::readLoop(const TcpConnection* connection) {
    try {
        TelnetParser parser;
        std::string received(static_cast<std::size_t>(kReadSize), '\0');
        std::string data;
        data.reserve(received.size());
        // Answers go out as soon as their request is parsed, before the data of the
        // same read is handed on, and not at all once a close has begun. A failed write
        // shows as a broken connection at the next receive.
        const TelnetParser::AnswerSink writeAnswer = [this, connection](std::string_view answer) {
            const std::lock_guard<std::mutex> hold(writeMutex_);
            if (!stopRequested_.load()) {
                (void)connection->sendAll(answer, &stopRequested_);
            }
        };
        while (!stopRequested_.load()) {
            const TcpConnection::Wait wait = connection->waitReadable(kPollMs);
            if (wait == TcpConnection::Wait::TimedOut) {
                continue;
            }
            if (wait == TcpConnection::Wait::Failed) {
                break;
            }
            const std::ptrdiff_t count = connection->receive(received.data(), received.size());
            if (count <= 0) {
                break;  // the peer has closed, or the connection broke: end quietly
            }
            data.clear();
            parser.parse(std::string_view(received.data(), static_cast<std::size_t>(count)), data,
                         writeAnswer);
            if (!data.empty() && onData_ && !stopRequested_.load()) {
                onData_(data);
            }
        }
    } catch (...) {
        // The data event only appends; should it fail all the same (out of memory),
        // nothing more can be delivered, so the connection counts as closed.
    }
    open_.store(false);
}

}  // namespace vintalo
