/*
 * Helpers and methods that the script check uses. Warnings carry the line number and go either to
 * the script's list or to the VariableCheck, and names that lines set are recorded there. URLs are
 * resolved against the previous one, with references replaced by "x", and hosts set aside for
 * documentation are flagged.
 */
#include "script/command_check.h"

#include <arpa/inet.h>

#include <cstdint>
#include <exception>

#include "http/http_url.h"
#include "script/argument_mask.h"
#include "script/script_variables.h"
#include "script/substitution.h"

namespace vintalo {

namespace {

// An address of the blocks set aside for documentation (RFC 5737, RFC 3849), such as the
// example script's placeholder 192.0.2.1: it never leads to a router.
bool isExampleAddress(std::string host) {
    // A bracketed IPv6 literal such as "[::1]" loses its brackets so inet_pton can read it; "[]"
    // alone is left as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        // In host byte order, a shift right by 8 leaves the first three octets, so each comparison
        // tests one /24 block.
        const std::uint32_t network = ntohl(v4.s_addr) >> 8;
        return network == 0xC00002 || network == 0xC63364 || network == 0xCB0071;
    }
    in6_addr v6{};
    // The four bytes compared make up the /32 prefix of the IPv6 documentation block.
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && v6.s6_addr[0] == 0x20 &&
           v6.s6_addr[1] == 0x01 && v6.s6_addr[2] == 0x0d && v6.s6_addr[3] == 0xb8;
}

}  // namespace

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool holdsValue(const std::string& argument) {
    return !findReferences(argument).empty();
}

std::optional<std::string> placeholderValue(const std::string&) {
    return std::string("x");
}

void CommandCheck::warn(const std::string& text) {
    warnings_.push_back("line " + std::to_string(line) + ": " + text);
}

void CommandCheck::warnOfValue(const std::string& text) {
    values_.warnAt(line, text);
}

bool CommandCheck::valueName(const std::string& name) {
    if (!isCaptureName(name)) {
        warnOfValue(std::string(keywordName(keyword)) + " \"" + name +
                    "\" is no name for a value: a letter or _, then up to 63 letters, "
                    "digits and _");
        return false;
    }
    values_.sets(line, keyword, name);
    return true;
}

void CommandCheck::warnOfExampleAddress(const std::string& host) {
    if (isExampleAddress(host)) {
        warn(host +
             " is an example address, set aside for documentation, that "
             "leads to no router: put your router's address in its place");
    }
}

void CommandCheck::checkUrl(const std::string& written) {
    // A URL that begins with a value is known only when the script runs; elsewhere a
    // value stands for a harmless "x".
    if (const auto references = findReferences(written);
        !references.empty() && references.front().begin == 0) {
        return;
    }
    const std::string url = substitute(written, ArgumentSubstitution::Url,
                                       [](const std::string&) { return std::string("x"); });
    try {
        const HttpTarget target = resolveHttpUrl(url, previousUrl);
        previousUrl = target.url;
        // Warns only when the host was written in this URL, not when it was taken from the
        // previous URL as a relative URL's base.
        if (url.find(target.host) != std::string::npos) {
            warnOfExampleAddress(target.host);
        }
    } catch (const std::exception& e) {
        // A failing URL leaves previousUrl as it was, and the argument is shown masked.
        warn("the URL " + inQuotes(maskedArgument(keyword, written, "")) +
             " will fail: " + e.what());
    }
}

}  // namespace vintalo
