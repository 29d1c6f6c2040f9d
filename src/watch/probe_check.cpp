/*
 * Turns a parsed probe into the check that asks it. A tcp probe becomes a connect, and a dns probe
 * becomes a look-up, either through its named server or through the system resolver. Anything else
 * becomes an HTTP request. makeProbeChecks does this for a list and keeps its order, so outcomes
 * line up with the probes.
 */
#include "watch/probe_check.h"

#include "watch/dns_probe.h"
#include "watch/dns_server_probe.h"
#include "watch/http_probe.h"
#include "watch/tcp_probe.h"

namespace vintalo {

std::unique_ptr<ProbeCheck> makeProbeCheck(const Probe& probe) {
    switch (probe.kind) {
        case Probe::Kind::Tcp:
            return std::make_unique<TcpProbe>(probe.host, probe.port, probe.timeoutMs);
        case Probe::Kind::Dns:
            // A non-empty server picks the direct query, and `port` then holds the server's port
            // rather than a target port.
            if (!probe.server.empty()) {
                return std::make_unique<DnsServerProbe>(probe.host, probe.server, probe.port,
                                                        probe.timeoutMs);
            }
            return std::make_unique<DnsProbe>(probe.host, probe.timeoutMs);
        case Probe::Kind::Http:
        default:
            return std::make_unique<HttpProbe>(probe.url, probe.timeoutMs);
    }
}

std::vector<std::unique_ptr<ProbeCheck>> makeProbeChecks(const std::vector<Probe>& probes) {
    std::vector<std::unique_ptr<ProbeCheck>> checks;
    checks.reserve(probes.size());
    for (const Probe& probe : probes) {
        checks.push_back(makeProbeCheck(probe));
    }
    return checks;
}

}  // namespace vintalo
