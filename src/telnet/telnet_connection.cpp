#include "telnet/telnet_connection.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "common/clock.h"
#include "net/read_rate_limit.h"
#include "telnet/telnet_parser.h"

namespace vintalo {

LinkEnd TelnetConnection::exchange(LinkIo& io) {
    PeerEnd end = PeerEnd::None;
    int error = 0;
    try {
        SendQueue& queue = io.queue();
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
            if (io.stopRequested() ||
                !(verb == telnet::kSb
                      ? guard.allows(option, steadyMs())
                      : guard.allowsAnswer(parser.requestVerb(), verb, option, steadyMs()))) {
                return;
            }
            answered = queue.enqueue(answer);
        };
        ReadRateLimit rate(limits_.readBytesPerSecond, steadyMs());
        while (!io.stopRequested()) {
            if (const std::int64_t pause = rate.waitMs(steadyMs()); pause > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                continue;
            }
            const TcpConnection::Wait wait = connection_.waitReadable(kPollMs);
            if (wait == TcpConnection::Wait::TimedOut) {
                continue;
            }
            if (wait == TcpConnection::Wait::Failed) {
                end = PeerEnd::Reset;
                error = EBADF;
                break;
            }
            const std::ptrdiff_t count =
                connection_.receive(received.data(), rate.room(received.size()));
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
            if (answered > queue.sent()) {
                (void)queue.sendUntil(connection_, answered, io.stopFlag(), {});
            }
            io.deliver(data);
        }
    } catch (...) {
        // The data event only appends; should it fail all the same (out of memory),
        // nothing more can be delivered, so the connection counts as closed.
    }
    if (end == PeerEnd::Reset) {
        return {end, std::system_category().message(error) + "."};
    }
    return {end, ""};
}

}  // namespace vintalo
