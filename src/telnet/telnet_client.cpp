/*
 * Configures ConsoleLink with the telnet line end, the connect limit and the send-stall limit.
 * open checks the port, connects, and hands a TelnetConnection to startLink; raise makes the
 * base's failures TelnetErrors.
 */
#include "telnet/telnet_client.h"

#include <chrono>
#include <memory>
#include <utility>

#include "telnet/telnet_scheme.h"

namespace vintalo {

TelnetClient::TelnetClient(DataHandler onData, Limits limits)
    : ConsoleLink(std::move(onData), std::string(telnetScheme().lineEnd), limits.connectMs,
                  limits.sendStallMs),
      limits_(limits) {}

TelnetClient::~TelnetClient() {
    close();
}

void TelnetClient::open(const std::string& host, int port, const WaitHook& whileWaiting) {
    beginOpen();
    // Checked before narrowing to uint16_t, so 70000 is refused rather than wrapped to 4464.
    if (port < 1 || port > 65535) {
        throw NetworkError("Invalid port " + std::to_string(port) + ".");
    }
    // Taken before connecting, so the time spent connecting counts against the deadline that
    // startLink is given.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limits_.connectMs);
    // No lock is held while connecting: the hook may run anything, this client included.
    startLink(std::make_unique<TelnetConnection>(
                  TcpConnection::connect(host, static_cast<std::uint16_t>(port), limits_.connectMs,
                                         whileWaiting),
                  limits_),
              deadline, whileWaiting);
}

// The login is ignored; telnet logs in through the script's lines.
void TelnetClient::open(const ConsoleAddress& address, const ConsoleLogin& /*login*/,
                        const WaitHook& whileWaiting) {
    open(address.host, address.port, whileWaiting);
}

void TelnetClient::raise(const std::string& text) const {
    throw TelnetError(text);
}

}  // namespace vintalo
