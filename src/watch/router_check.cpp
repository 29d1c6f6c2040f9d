/*
 * Builds the router checks that a round asks when most probes fail. makeGatewayCheck wraps a
 * --gateway probe and turns an http or https probe into a bare TCP connect to its host and port.
 * DefaultGatewayCheck reads the route table afresh on each run and takes the first default
 * gateway. It tries every configured port at once and passes when any of them connects.
 */
#include "watch/router_check.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "files/regular_file.h"
#include "http/http_url.h"
#include "watch/link_state.h"
#include "watch/tcp_probe.h"

namespace vintalo {

namespace {

class ProbeRouterCheck final : public RouterCheck {
  public:
    explicit ProbeRouterCheck(std::unique_ptr<ProbeCheck> check) : check_(std::move(check)) {}
    // A wrapped probe always yields an outcome, so this check never answers nothing.
    std::optional<ProbeOutcome> run() override { return check_->run(); }

  private:
    std::unique_ptr<ProbeCheck> check_;
};

// The most bytes read from the route table file: 64 MiB.
constexpr std::size_t kMostRouteTableBytes = std::size_t{64} << 20;

}  // namespace

std::unique_ptr<RouterCheck> makeGatewayCheck(const Probe& probe) {
    if (probe.kind == Probe::Kind::Http) {
        try {
            // Any exception here, from the URL or from a port std::stoul cannot read, falls
            // through to the unchanged probe below.
            const HttpTarget target = resolveHttpUrl(probe.url, "");
            const auto port = static_cast<std::uint16_t>(std::stoul(target.port));
            return std::make_unique<ProbeRouterCheck>(
                std::make_unique<TcpProbe>(target.host, port, probe.timeoutMs));
        } catch (const std::exception&) {
            // A URL parseProbe took is always resolvable; this keeps the probe as it is.
        }
    }
    return std::make_unique<ProbeRouterCheck>(makeProbeCheck(probe));
}

DefaultGatewayCheck::DefaultGatewayCheck(std::string routesPath, std::vector<std::uint16_t> ports,
                                         int timeoutMs)
    : routesPath_(std::move(routesPath)), ports_(std::move(ports)), timeoutMs_(timeoutMs) {}

std::optional<ProbeOutcome> DefaultGatewayCheck::run() {
    std::string table;
    try {
        // An empty result from the read becomes an empty table, and a read error means there is no
        // router to ask.
        table = readRegularFile(routesPath_, kMostRouteTableBytes).value_or("");
    } catch (const FileReadError&) {
        return std::nullopt;
    }
    const std::vector<std::string> gateways = defaultGatewaysIPv4(table);
    if (gateways.empty() || ports_.empty()) {
        return std::nullopt;
    }
    const std::string& gateway = gateways.front();
    const auto start = std::chrono::steady_clock::now();
    std::vector<ProbeOutcome> outcomes(ports_.size());
    std::vector<std::thread> helpers;
    // Port 0 runs on this thread and every other port on a thread of its own, so the check lasts
    // about one time-out rather than one per port.
    for (std::size_t i = 1; i < ports_.size(); ++i) {
        try {
            helpers.emplace_back([this, &outcomes, &gateway, i] {
                outcomes[i] = TcpProbe(gateway, ports_[i], timeoutMs_).run();
            });
        } catch (const std::system_error& e) {
            outcomes[i].error = e.what();
        }
    }
    outcomes[0] = TcpProbe(gateway, ports_[0], timeoutMs_).run();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    ProbeOutcome outcome;
    // The time of the whole check, not of any single port.
    outcome.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
    std::string ports;
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        outcome.passed = outcome.passed || outcomes[i].passed;
        // Ports 80, 443, 53, 22 read "80, 443, 53 nor 22"; a single port reads as just its number.
        ports += (i == 0                   ? ""
                  : i + 1 == ports_.size() ? " nor "
                                           : ", ") +
                 std::to_string(ports_[i]);
    }
    if (!outcome.passed) {
        outcome.error = "the router " + gateway + " takes no connection on tcp " + ports;
    }
    return outcome;
}

}  // namespace vintalo
