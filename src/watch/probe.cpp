/*
 * Parses the text of a configured probe into a Probe according to its scheme, and writes a Probe
 * back as text. parseProbe lowers the scheme and hands the rest to the http, tcp or dns parser.
 * Each parser returns a ParsedProbe holding either a probe or an error, and parseProbe then
 * prefixes the error with the quoted input. Host names are checked label by label, ports as
 * decimal numbers from 1 to 65535, and a DNS server as a dotted IPv4 address. asksByName tells
 * whether running a probe needs a name look-up, and probeText writes the text form, leaving out
 * the default DNS port.
 */
#include "watch/probe.h"

#include <arpa/inet.h>

#include "http/http_error.h"
#include "http/http_url.h"
#include "text/ascii.h"

namespace vintalo {

namespace {

constexpr std::string_view kProbeForms =
    "http://URL, https://URL, tcp://HOST:PORT or dns://NAME[?server=ADDR[:PORT]]";
constexpr std::uint16_t kDnsPort = 53;

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Why `name` is no host name (letters, digits, "-" and "_" in labels of 1 to 63 bytes
// joined by dots, one dot allowed at the end, 253 bytes at most); empty when it is one.
std::string nameProblem(std::string_view name) {
    if (name.empty()) {
        return "no host name";
    }
    std::string_view labels = name;
    // One trailing dot is dropped before counting, so "a.b." is checked as "a.b", while "." then
    // fails on an empty label.
    if (labels.back() == '.') {
        labels.remove_suffix(1);
    }
    if (labels.size() > 253) {
        return "a host name is 253 characters at most";
    }
    std::size_t start = 0;
    // The <= lets text that still ends in a dot, such as "a.." after one dot was removed, reach an
    // empty last label and fail.
    while (start <= labels.size()) {
        std::size_t end = labels.find('.', start);
        if (end == std::string_view::npos) {
            end = labels.size();
        }
        const std::string_view label = labels.substr(start, end - start);
        if (label.empty() || label.size() > 63) {
            return "each part of a host name between dots holds 1 to 63 characters";
        }
        for (const char c : label) {
            if (!isNameByte(c)) {
                return "a host name holds only letters, digits, \"-\", \"_\" and \".\"";
            }
        }
        start = end + 1;
    }
    return {};
}

// True when the system resolver would read `name` as an IPv4 address without asking
// anyone ("127.1" and "0x7f000001" included).
bool readsAsAddress(const std::string& name) {
    // A nonzero result from inet_aton means the text parsed as an IPv4 address.
    in_addr address{};
    return ::inet_aton(name.c_str(), &address) != 0;
}

ParsedProbe failure(std::string text) {
    return {std::nullopt, std::move(text)};
}

ParsedProbe parseHttp(std::string_view text) {
    // User information would be dropped or sent, and written to the log either way.
    const std::string_view rest = text.substr(text.find("://") + 3);
    if (rest.substr(0, rest.find_first_of("/?#\\")).find('@') != std::string_view::npos) {
        return failure("a probe URL carries no user name or password");
    }
    HttpTarget target;
    try {
        target = resolveHttpUrl(text, "");
    } catch (const HttpError& e) {
        return failure(e.what());
    }
    // The parsed target is checked as well, for credentials that the raw test did not catch.
    if (target.hasCredentials || !target.password.empty()) {
        return failure("a probe URL carries no user name or password");
    }
    Probe probe;
    probe.kind = Probe::Kind::Http;
    // The probe keeps the URL as resolveHttpUrl wrote it, not the input text.
    probe.url = target.url;
    return {probe, {}};
}

// A decimal port from 1 to 65535; nothing for any other text.
std::optional<std::uint16_t> portNumber(std::string_view text) {
    unsigned long value = 0;
    for (const char c : text) {
        // The loop stops once the value passes 65535, so a long string of digits cannot overflow
        // (655359 at most).
        if (c < '0' || c > '9' || value > 65535) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    // Empty text and 0 fail, and "65536" fails here too; "080" gives 80.
    if (text.empty() || value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

ParsedProbe parseTcp(std::string_view rest) {
    // The last colon splits host from port, so "a:b:80" gives the host "a:b", which then fails the
    // name check.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        return failure("a tcp probe names a port: tcp://HOST:PORT");
    }
    const std::string host(rest.substr(0, colon));
    const std::string_view port = rest.substr(colon + 1);
    // A bracketed IPv6 literal is refused here, before the name check could give a less clear
    // message.
    if (!host.empty() && host.front() == '[') {
        return failure("a tcp probe reaches IPv4 hosts and host names only");
    }
    // A dotted IPv4 address passes this check, since digits and dots are name bytes.
    if (const std::string problem = nameProblem(host); !problem.empty()) {
        return failure(problem + ": tcp://HOST:PORT");
    }
    const std::optional<std::uint16_t> value = portNumber(port);
    if (!value) {
        return failure("the port of a tcp probe is a number from 1 to 65535");
    }
    Probe probe;
    probe.kind = Probe::Kind::Tcp;
    probe.host = host;
    probe.port = *value;
    return {probe, {}};
}

// "server=ADDR[:PORT]" after the name's "?": the server's dotted IPv4 address and port.
ParsedProbe parseDnsServer(std::string_view query, Probe probe) {
    constexpr std::string_view kKey = "server=";
    // An empty query after a bare "?" fails as well.
    if (query.substr(0, kKey.size()) != kKey) {
        return failure("a dns probe takes only ?server=ADDR[:PORT] after its name");
    }
    std::string_view server = query.substr(kKey.size());
    probe.port = kDnsPort;
    if (const std::size_t colon = server.find(':'); colon != std::string_view::npos) {
        const std::optional<std::uint16_t> port = portNumber(server.substr(colon + 1));
        if (!port) {
            return failure("the port of a DNS server is a number from 1 to 65535");
        }
        probe.port = *port;
        server = server.substr(0, colon);
    }
    in_addr address{};
    const std::string text(server);
    // inet_pton needs the full dotted form, so shorthand such as "10.1" is refused here although
    // readsAsAddress accepts it.
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return failure("the DNS server of a dns probe is an IPv4 address such as 192.168.1.1");
    }
    probe.server = text;
    return {probe, {}};
}

ParsedProbe parseDns(std::string_view rest) {
    const std::size_t question = rest.find('?');
    // Without a '?', the whole rest is taken as the name.
    const std::string name(rest.substr(0, question));
    if (const std::string problem = nameProblem(name); !problem.empty()) {
        return failure(problem + ": dns://NAME");
    }
    // A name that the resolver would read as an address needs no look-up, so it could not test
    // DNS.
    if (readsAsAddress(name)) {
        return failure("a dns probe looks up a name; \"" + name +
                       "\" is an address, which needs no look-up");
    }
    Probe probe;
    probe.kind = Probe::Kind::Dns;
    probe.host = name;
    if (question != std::string_view::npos) {
        return parseDnsServer(rest.substr(question + 1), probe);
    }
    return {probe, {}};
}

}  // namespace

ParsedProbe parseProbe(std::string_view text) {
    const std::size_t schemeEnd = text.find("://");
    // Text without "://" gives an empty scheme, which falls to the ping test or to the no-probe
    // error.
    const std::string scheme =
        schemeEnd == std::string_view::npos ? std::string() : lowerAscii(text.substr(0, schemeEnd));
    ParsedProbe parsed;
    if (scheme == "http" || scheme == "https") {
        parsed = parseHttp(text);
    } else if (scheme == "tcp") {
        parsed = parseTcp(text.substr(schemeEnd + 3));
    } else if (scheme == "dns") {
        parsed = parseDns(text.substr(schemeEnd + 3));
    } else if (scheme == "icmp" || scheme == "ping" || lowerAscii(text) == "ping") {
        return failure("ICMP is not offered (it needs privileges, and providers drop it); use " +
                       std::string(kProbeForms));
    } else {
        return failure("\"" + std::string(text) + "\" is no probe; use " +
                       std::string(kProbeForms));
    }
    // Only errors from the scheme parsers get the quoted input in front; the branches above return
    // their own text.
    if (!parsed.probe) {
        parsed.error = "\"" + std::string(text) + "\": " + parsed.error;
    }
    return parsed;
}

ParsedProbe parseGatewayProbe(std::string_view text) {
    ParsedProbe parsed = parseProbe(text);
    // Only DNS probes are refused; the other kinds pass through unchanged, errors included.
    if (parsed.probe && parsed.probe->kind == Probe::Kind::Dns) {
        return failure("\"" + std::string(text) +
                       "\": the router is probed by http://URL, https://URL or tcp://HOST:PORT");
    }
    return parsed;
}

bool asksByName(const Probe& probe) {
    switch (probe.kind) {
        case Probe::Kind::Tcp:
            // A host that reads as an IPv4 address needs no look-up.
            return !readsAsAddress(probe.host);
        case Probe::Kind::Http: {
            std::string host;
            try {
                host = resolveHttpUrl(probe.url, "").host;
            } catch (const HttpError&) {
                // A URL that cannot be read counts as asking by name, so its failure counts with
                // the probes by name.
                return true;
            }
            // A bracketed host is an IPv6 literal and a host that inet_aton reads is an IPv4 one;
            // either means no look-up.
            return !(host.size() > 1 && host.front() == '[') && !readsAsAddress(host);
        }
        case Probe::Kind::Dns:
        default:
            // Dns probes, and any kind not listed above, count as asking by name.
            return true;
    }
}

std::string probeText(const Probe& probe) {
    switch (probe.kind) {
        case Probe::Kind::Tcp:
            return "tcp://" + probe.host + ":" + std::to_string(probe.port);
        case Probe::Kind::Dns:
            if (!probe.server.empty()) {
                return "dns://" + probe.host + "?server=" + probe.server +
                       (probe.port == kDnsPort ? "" : ":" + std::to_string(probe.port));
            }
            return "dns://" + probe.host;
        case Probe::Kind::Http:
        default:
            return probe.url;
    }
}

}  // namespace vintalo
