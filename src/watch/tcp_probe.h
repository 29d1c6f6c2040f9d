#pragma once

#include <cstdint>
#include <string>

#include "watch/probe_check.h"

namespace vintalo {

// A TCP connect to HOST:PORT (IPv4), closed at once; passes when the connection is made.
class TcpProbe final : public ProbeCheck {
  public:
    TcpProbe(std::string host, std::uint16_t port, int timeoutMs);
    ProbeOutcome run() override;

  private:
    std::string host_;
    std::uint16_t port_;
    int timeoutMs_;
};

}  // namespace vintalo
