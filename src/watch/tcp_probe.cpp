/*
 * Answers a tcp probe by opening a connection and letting it close at once. Connecting within the
 * time-out is the whole test, and the time taken is recorded whether the probe passes or fails.
 */
#include "watch/tcp_probe.h"

#include <chrono>

#include "net/tcp_connection.h"

namespace vintalo {

TcpProbe::TcpProbe(std::string host, std::uint16_t port, int timeoutMs)
    : host_(std::move(host)), port_(port), timeoutMs_(timeoutMs) {}

ProbeOutcome TcpProbe::run() {
    const auto start = std::chrono::steady_clock::now();
    ProbeOutcome outcome;
    try {
        // Made and closed: the connect is the whole question.
        static_cast<void>(TcpConnection::connect(host_, port_, timeoutMs_, {}));
        outcome.passed = true;
    } catch (const NetworkError& e) {
        outcome.error = e.what();
    }
    outcome.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
    return outcome;
}

}  // namespace vintalo
