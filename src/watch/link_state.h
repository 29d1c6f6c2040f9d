#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// Whether the machine's own link is up: when it is not, failing probes say nothing about
// the connection beyond the router, and no run could help.
struct LinkReading {
    bool up = true;
    std::string reason;  // when down: "no default route", "eth0 has no carrier"
};

// Asked from the probing thread; an implementation must allow that.
class LinkState {
  public:
    virtual ~LinkState() = default;
    virtual LinkReading read() = 0;
};

// Where the kernel tells routes and carrier; tests point these at files of their own.
struct LinkStatePaths {
    std::string ipv4Routes = "/proc/net/route";
    std::string ipv6Routes = "/proc/net/ipv6_route";
    std::string interfaces = "/sys/class/net";
};

// The link is up when a default route (IPv4 or IPv6, main table) exists whose interface
// has carrier. What cannot be read counts as up: a missing file must never stop the
// program from acting.
class SystemLinkState final : public LinkState {
  public:
    explicit SystemLinkState(LinkStatePaths paths = {});
    LinkReading read() override;

  private:
    LinkStatePaths paths_;
};

// The interfaces of the usable default routes in the text of /proc/net/route: destination
// and mask 0, the route up; the loopback interface never counts. Each name once.
std::vector<std::string> defaultRouteInterfacesIPv4(std::string_view table);

// The gateways (dotted IPv4 addresses) of the usable default routes in the text of
// /proc/net/route that go through one (the route's gateway flag set, its address not 0),
// in the table's order, each once.
std::vector<std::string> defaultGatewaysIPv4(std::string_view table);

// The same for /proc/net/ipv6_route: destination ::/0, the route up and not a reject route.
std::vector<std::string> defaultRouteInterfacesIPv6(std::string_view table);

}  // namespace vintalo
