#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vintalo {

// How long one probe waits for its answer unless told otherwise.
inline constexpr int kProbeTimeoutMs = 5000;

// One way to ask "is the connection there", as the user wrote it after --watch.
struct Probe {
    enum class Kind { Http, Tcp, Dns };
    Kind kind = Kind::Http;
    // http/https: the absolute URL as it is requested (scheme in lower case).
    std::string url;
    // tcp: the host to connect to; dns: the name to look up.
    std::string host;
    // tcp: the port, 1 to 65535; dns with a server: the server's port (53 unless named).
    std::uint16_t port = 0;
    // dns: the IPv4 address of the DNS server asked directly over UDP; empty for the
    // system resolver.
    std::string server;
    int timeoutMs = kProbeTimeoutMs;

    bool operator==(const Probe& other) const {
        return kind == other.kind && url == other.url && host == other.host && port == other.port &&
               server == other.server && timeoutMs == other.timeoutMs;
    }
};

// What reading a probe's text came to: the probe, or why it cannot be one.
struct ParsedProbe {
    std::optional<Probe> probe;
    std::string error;  // empty when `probe` is set
};

// Reads "http://URL", "https://URL" (scheme in any letter case; no user name or
// password), "tcp://HOST:PORT" (a host name or dotted IPv4 address, a decimal port),
// "dns://NAME" (a host name, not an address) or "dns://NAME?server=ADDR[:PORT]" (the
// name asked of the DNS server at that IPv4 address, port 53 unless named). Nothing else
// is a probe; ICMP is not offered, since it needs privileges and providers drop it.
ParsedProbe parseProbe(std::string_view text);

// Reads the probe of --gateway, the router's own side: an http, https or tcp probe.
ParsedProbe parseGatewayProbe(std::string_view text);

// Whether the probe needs a name looked up before it can ask (a dns probe, or a host
// given by name rather than by address).
bool asksByName(const Probe& probe);

// The text of a probe for the log and --help; parseProbe reads it back to the same probe
// (with the default time-out).
std::string probeText(const Probe& probe);

}  // namespace vintalo
