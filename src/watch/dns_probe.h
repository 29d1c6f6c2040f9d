#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "watch/probe_check.h"

namespace vintalo {

// Looks a name up through the system resolver (getaddrinfo: files, DNS, whatever the
// machine is set to use); passes when it gives an address. The resolver cannot be
// interrupted, so the look-up runs on a thread of its own and the probe stops waiting at
// its time-out; a look-up still running then is left to end alone, and the next run
// fails at once rather than pile up another.
class DnsProbe final : public ProbeCheck {
  public:
    // Returns why `name` gave no address; nothing when it gave one.
    using Resolve = std::function<std::optional<std::string>(const std::string& name)>;

    DnsProbe(std::string name, int timeoutMs, Resolve resolve = systemResolve);
    ProbeOutcome run() override;

    static std::optional<std::string> systemResolve(const std::string& name);

  private:
    struct LookUp;

    std::string name_;
    int timeoutMs_;
    Resolve resolve_;
    std::shared_ptr<LookUp> pending_;
};

}  // namespace vintalo
