#include "telnet/telnet_client.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "common/clock.h"
#include "common/duration_text.h"
#include "net/read_rate_limit.h"
#include "telnet/telnet_parser.h"

namespace vintalo {

TelnetClient::TelnetClient(DataHandler onData, Limits limits)
    : onData_(std::move(onData)), limits_(limits) {}

TelnetClient::~TelnetClient() {
    close();
}

void TelnetClient::open(const std::string& host, int port, const WaitHook& whileWaiting) {
    {
        const std::lock_guard<std::mutex> life(lifecycleMutex_);
        if (open_.load()) {
            throw TelnetError("Already connected.");
        }
        // A connection that the peer closed: its reader has ended; free it before the next.
        release();
        lastConnectionWasOpen_.store(false);
        peerEnd_.store(PeerEnd::None);
    }
    if (port < 1 || port > 65535) {
        throw NetworkError("Invalid port " + std::to_string(port) + ".");
    }
    // No lock is held while connecting: the hook may run anything, this client included.
    auto link = std::make_shared<Link>(TcpConnection::connect(
        host, static_cast<std::uint16_t>(port), limits_.connectMs, whileWaiting));

    const std::lock_guard<std::mutex> life(lifecycleMutex_);
    if (open_.load()) {
        throw TelnetError("Already connected.");
    }
    stopRequested_.store(false);
    open_.store(true);
    lastConnectionWasOpen_.store(true);
    {
        const std::lock_guard<std::mutex> hold(linkMutex_);
        link_ = link;
    }
    try {
        reader_ = std::thread(&TelnetClient::readLoop, this, std::move(link));
    } catch (...) {
        open_.store(false);
        lastConnectionWasOpen_.store(false);
        const std::lock_guard<std::mutex> hold(linkMutex_);
        link_.reset();
        throw;
    }
}

void TelnetClient::close() noexcept {
    const std::lock_guard<std::mutex> life(lifecycleMutex_);
    release();
}

// Ask the reader to stop, end the sending side, wait for the reader, then let go of
// the connection: the socket is closed once no thread uses it any more, so its number
// can never be reused under a reader's or writer's feet.
void TelnetClient::release() noexcept {
    const std::shared_ptr<Link> link = currentLink();
    if (link == nullptr) {
        return;
    }
    stopRequested_.store(true);
    link->connection.shutdownSend();
    if (reader_.joinable()) {
        reader_.join();
    }
    open_.store(false);
    const std::lock_guard<std::mutex> hold(linkMutex_);
    link_.reset();
}

std::shared_ptr<TelnetClient::Link> TelnetClient::currentLink() const {
    const std::lock_guard<std::mutex> hold(linkMutex_);
    return link_;
}

void TelnetClient::throwNotConnected() const {
    if (peerEnd_.load() == PeerEnd::Reset) {
        throw TelnetError(std::system_category().message(brokenError_.load()) + ".");
    }
    throw TelnetError(lastConnectionWasOpen_.load() ? "Connection Closed Gracefully."
                                                    : "Not connected.");
}

void TelnetClient::writeLine(std::string_view text, const WaitHook& whileWaiting) {
    const std::shared_ptr<Link> link = currentLink();
    if (!open_.load() || link == nullptr) {
        throwNotConnected();
    }
    const std::uint64_t mark = link->queue.enqueue(text, "\r\n");
    const int error =
        link->queue.sendUntil(mark, limits_.sendStallMs, stopRequested_, whileWaiting);
    if (error == ECANCELED) {
        throw TelnetError("Connection Closed Gracefully.");  // closed while the peer took nothing
    }
    if (error == ETIMEDOUT) {
        throw NetworkError("Cannot write to the connection: the peer has taken nothing for " +
                           durationText(limits_.sendStallMs) + ".");
    }
    if (error != 0) {
        throw NetworkError("Cannot write to the connection: " +
                           std::system_category().message(error));
    }
}

void TelnetClient::readLoop(std::shared_ptr<Link> link) {
    PeerEnd end = PeerEnd::None;
    int error = 0;
    try {
        const TcpConnection& connection = link->connection;
        TelnetParser parser;
        NegotiationGuard guard(limits_.negotiationLoopCount);
        std::string received(static_cast<std::size_t>(kReadSize), '\0');
        std::string data;
        data.reserve(received.size());
        std::uint64_t answered = 0;
        // Answers are queued as their requests are parsed, as far as the guard lets them,
        // and none once a close has begun. Every answer starts with IAC and a verb (or SB
        // for a subnegotiation), then the option.
        const TelnetParser::AnswerSink queueAnswer = [&](std::string_view answer) {
            const auto verb = static_cast<unsigned char>(answer[1]);
            const auto option = static_cast<unsigned char>(answer[2]);
            if (stopRequested_.load() ||
                !(verb == telnet::kSb
                      ? guard.allows(option, steadyMs())
                      : guard.allowsAnswer(parser.requestVerb(), verb, option, steadyMs()))) {
                return;
            }
            answered = link->queue.enqueue(answer);
        };
        ReadRateLimit rate(limits_.readBytesPerSecond, steadyMs());
        while (!stopRequested_.load()) {
            if (const std::int64_t pause = rate.waitMs(steadyMs()); pause > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                continue;
            }
            const TcpConnection::Wait wait = connection.waitReadable(kPollMs);
            if (wait == TcpConnection::Wait::TimedOut) {
                continue;
            }
            if (wait == TcpConnection::Wait::Failed) {
                end = PeerEnd::Reset;
                error = EBADF;
                break;
            }
            const std::ptrdiff_t count =
                connection.receive(received.data(), rate.room(received.size()));
            if (count == 0) {
                end = PeerEnd::Closed;
                break;
            }
            if (count < 0) {
                end = PeerEnd::Reset;
                error = errno;
                break;
            }
            rate.count(steadyMs(), static_cast<std::size_t>(count));
            data.clear();
            parser.parse(std::string_view(received.data(), static_cast<std::size_t>(count)), data,
                         queueAnswer);
            // The answers go out before the data of the same read is handed on. The
            // reader waits for the socket without holding anything "enviar" needs, and
            // reads nothing more until they have gone, so a peer that does not read its
            // answers costs no memory. A failed send shows at the next receive.
            if (answered > link->queue.sent()) {
                (void)link->queue.sendUntil(answered, 0, stopRequested_, {});
            }
            if (!data.empty() && onData_ && !stopRequested_.load()) {
                onData_(data);
            }
        }
    } catch (...) {
        // The data event only appends; should it fail all the same (out of memory),
        // nothing more can be delivered, so the connection counts as closed.
    }
    // An end that this side's close caused is no end by the peer.
    if (!stopRequested_.load()) {
        brokenError_.store(error);
        peerEnd_.store(end);
    }
    open_.store(false);
}

}  // namespace vintalo
