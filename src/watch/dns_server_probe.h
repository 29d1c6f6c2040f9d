#pragma once

#include <cstdint>
#include <string>

#include "watch/probe_check.h"

namespace vintalo {

// Asks one DNS server directly, over UDP, for the A records of a name (so the router's
// own DNS forwarder can be probed, past the machine's resolver and its caches); passes
// when the answer holds an address. A new query id and socket each run; a datagram that
// is no answer to this query is ignored and the wait goes on, to the time-out.
class DnsServerProbe final : public ProbeCheck {
  public:
    // `server` is a dotted IPv4 address.
    DnsServerProbe(std::string name, std::string server, std::uint16_t port, int timeoutMs);
    ProbeOutcome run() override;

  private:
    std::string ask();  // why it failed; empty when it passed

    std::string name_;
    std::string server_;
    std::uint16_t port_;
    int timeoutMs_;
};

}  // namespace vintalo
