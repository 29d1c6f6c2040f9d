// A DNS server's answer as the dns probe reads it: any bytes give a verdict without
// reading outside them, an answer that does not match says why, and a match holds no more
// addresses than the message has room for.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "watch/dns_message.h"

namespace {

using vintalo::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::uint16_t id =
        size >= 2 ? static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]) : std::uint16_t{0};
    for (const std::string_view name : {"host.lan", "a.", "x"}) {
        const vintalo::DnsAnswer answer = vintalo::parseDnsAnswer(bytes, size, id, name);
        check(answer.matches == answer.error.empty(), "a mismatch says why, a match says nothing");
        check(answer.matches || answer.addresses.empty(), "no addresses from a mismatch");
        // Each A record takes 16 bytes at least (a pointer, type, class, TTL, length, address).
        check(answer.addresses.size() * 16 <= size, "no more addresses than the bytes hold");
        check(answer.rcode >= 0 && answer.rcode <= 15, "an rcode of four bits");
    }
    // A query is no answer to itself.
    const auto query = vintalo::dnsQuery(id, "host.lan");
    check(!vintalo::parseDnsAnswer(query.data(), query.size(), id, "host.lan").matches,
          "a query is no answer");
    return 0;
}
