#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// The largest DNS message over UDP that a probe reads (EDNS is not offered, so a server
// answers in 512 bytes; the rest is room for one that does not keep to it).
inline constexpr std::size_t kLargestDnsAnswer = 4096;

// A query for the A records of `name` (a host name, as parseProbe allows it, with or
// without its final dot) with the given id, recursion desired; empty when the name cannot
// be written as DNS labels.
std::vector<std::uint8_t> dnsQuery(std::uint16_t id, std::string_view name);

// What an answer to dnsQuery(id, name) said.
struct DnsAnswer {
    // False when the bytes are no answer to that query (another id, not an answer, a
    // question that differs, a message cut short or malformed): `error` says why.
    bool matches = false;
    int rcode = 0;  // 0 no error, 2 SERVFAIL, 3 NXDOMAIN, 5 REFUSED...
    bool truncated = false;
    // The IPv4 addresses of the A records in the answer section, in its order.
    std::vector<std::array<std::uint8_t, 4>> addresses;
    std::string error;
};

// Reads `bytes` as the answer to dnsQuery(id, name). Bounded: it reads no byte outside
// `bytes`, follows at most a few compression pointers per name, and stops after the
// answer section's records.
DnsAnswer parseDnsAnswer(const std::uint8_t* bytes, std::size_t size, std::uint16_t id,
                         std::string_view name);

// "SERVFAIL", "NXDOMAIN"... for an rcode; "code N" for one without a name here.
std::string dnsRcodeText(int rcode);

}  // namespace vintalo
