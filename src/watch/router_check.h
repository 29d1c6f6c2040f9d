#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "watch/probe.h"
#include "watch/probe_check.h"

namespace vintalo {

// The router's own side (its LAN address), asked in a round where most probes fail, to
// tell a router that does not answer from an outage beyond it. Used by one thread at a
// time.
class RouterCheck {
  public:
    virtual ~RouterCheck() = default;
    // Nothing when there is no router to ask (no default route through a gateway).
    virtual std::optional<ProbeOutcome> run() = 0;
};

// --gateway PROBE: an http or https probe passes on any answer, so a TCP connection to
// its host and port is enough (whatever the status, or a certificate no browser trusts);
// a tcp probe likewise.
std::unique_ptr<RouterCheck> makeGatewayCheck(const Probe& probe);

// The TCP ports the router of the default route is tried on, all at once; any connection
// counts: its web interface (80, 443), its DNS forwarder (53), its console (22).
inline const std::vector<std::uint16_t> kRouterPorts = {80, 443, 53, 22};

// The gateway of the default route, read afresh from the IPv4 route table each run (DHCP
// may change it), tried on `ports`; passes when any of them takes a connection.
class DefaultGatewayCheck final : public RouterCheck {
  public:
    explicit DefaultGatewayCheck(std::string routesPath = "/proc/net/route",
                                 std::vector<std::uint16_t> ports = kRouterPorts,
                                 int timeoutMs = kProbeTimeoutMs);
    std::optional<ProbeOutcome> run() override;

  private:
    std::string routesPath_;
    std::vector<std::uint16_t> ports_;
    int timeoutMs_;
};

}  // namespace vintalo
