/*
 * Finds the host keys that a known_hosts text lists for one host and port. Each line is split into
 * blank-separated fields. Its comma-separated patterns are tested against the name the file uses
 * for that host, with wildcards or by HMAC-SHA1 for hashed entries. The type and blob of each
 * matching line are kept in line order. readKnownHostKeys caps the file's size, maps a file that
 * cannot be read to SshError, and gives no keys when the file does not exist.
 */
#include "ssh/known_hosts.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <optional>

#include "files/regular_file.h"
#include "ssh/ssh_error.h"
#include "ssh/ssh_host_key.h"
#include "text/ascii.h"

namespace vintalo {

namespace {

constexpr std::string_view kHashedPrefix = "|1|";
constexpr std::size_t kSha1Bytes = 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The next blank-separated field of `line`, taken off its front.
std::string_view nextField(std::string_view& line) {
    // The rest of `line` keeps whatever follows the field, starting with its separating blank:
    // from "  a b" it returns "a" and leaves " b".
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end])) {
        ++end;
    }
    const std::string_view field = line.substr(start, end - start);
    line.remove_prefix(end);
    return field;
}

// Standard base64 with its padding; nothing for anything else.
bool decodeBase64(std::string_view text, std::string& bytes) {
    const auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') {
            return c - 'A';
        }
        if (c >= 'a' && c <= 'z') {
            return c - 'a' + 26;
        }
        if (c >= '0' && c <= '9') {
            return c - '0' + 52;
        }
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    // Every trailing "=" is dropped, so the padding is never checked against the length.
    while (!text.empty() && text.back() == '=') {
        text.remove_suffix(1);
    }
    bytes.clear();
    unsigned int bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = value(c);
        if (v < 0) {
            return false;
        }
        // Each character adds 6 bits, and a byte is emitted once 8 are held. For "TWE", 18 bits
        // give 2 bytes with 2 bits left over.
        bits = (bits << 6) | static_cast<unsigned int>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return count < 6;  // a single character left over holds no byte
}

// "|1|SALT|HASH": HASH is HMAC-SHA1 of the name keyed with SALT.
bool matchesHashed(std::string_view pattern, const std::string& name) {
    // The caller has already checked for the prefix.
    pattern.remove_prefix(kHashedPrefix.size());
    const std::size_t bar = pattern.find('|');
    std::string salt;
    std::string hash;
    if (bar == std::string_view::npos || !decodeBase64(pattern.substr(0, bar), salt) ||
        !decodeBase64(pattern.substr(bar + 1), hash) || hash.size() != kSha1Bytes) {
        return false;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (HMAC(EVP_sha1(), salt.data(), static_cast<int>(salt.size()),
             reinterpret_cast<const unsigned char*>(name.data()), name.size(), digest.data(),
             &length) == nullptr ||
        length != kSha1Bytes) {
        return false;
    }
    return hash.compare(0, kSha1Bytes, reinterpret_cast<const char*>(digest.data()), length) == 0;
}

// "*" any run of characters, "?" any one; both texts in lower case.
bool matchesWildcards(std::string_view text, std::string_view pattern) {
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    // On a mismatch after a "*", that star absorbs one more character and matching resumes. For
    // "ab" against "*b", the star takes "a", then "b" matches.
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = t;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    // Trailing stars can match nothing.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// Whether the patterns of a line take in `name`: one of them matches, and no negated one.
bool matchesPatterns(std::string_view patterns, const std::string& name) {
    bool matched = false;
    while (!patterns.empty()) {
        const std::size_t comma = patterns.find(',');
        std::string_view pattern = patterns.substr(0, comma);
        patterns.remove_prefix(comma == std::string_view::npos ? patterns.size() : comma + 1);
        const bool negated = !pattern.empty() && pattern.front() == '!';
        if (negated) {
            pattern.remove_prefix(1);
        }
        // A hashed pattern is compared with the name exactly as knownHostsName built it, lower
        // case and bracketed, with no wildcards.
        const bool matches = pattern.substr(0, kHashedPrefix.size()) == kHashedPrefix
                                 ? matchesHashed(pattern, name)
                                 : matchesWildcards(name, lowerAscii(pattern));
        // A matching negated pattern rejects the line at once, even if an earlier pattern matched.
        // A negated pattern that does not match changes nothing.
        if (matches && negated) {
            return false;
        }
        matched = matched || matches;
    }
    return matched;
}

}  // namespace

std::string knownHostsName(std::string_view host, std::uint16_t port) {
    const std::string name = lowerAscii(host);
    // For example, host "Router" on port 2222 gives "[router]:2222".
    return port == 22 ? name : "[" + name + "]:" + std::to_string(port);
}

std::vector<KnownHostKey> knownHostKeys(std::string_view text, std::string_view host,
                                        std::uint16_t port) {
    const std::string name = knownHostsName(host, port);
    std::vector<KnownHostKey> keys;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view patterns = nextField(line);
        // A "#" counts as a comment only at the start of the first field.
        if (patterns.empty() || patterns.front() == '#' || patterns.front() == '@') {
            continue;
        }
        const std::string_view type = nextField(line);
        std::string_view blob = nextField(line);
        // The carriage return of a CRLF file is removed here only when the blob is the last field.
        // With a comment, the comment keeps it.
        if (!blob.empty() && blob.back() == '\r') {
            blob.remove_suffix(1);
        }
        // Lines that lack a type or a blob are skipped without an error.
        if (type.empty() || blob.empty() || !matchesPatterns(patterns, name)) {
            continue;
        }
        keys.push_back({std::string(type), std::string(blob)});
    }
    return keys;
}

std::vector<KnownHostKey> readKnownHostKeys(const std::string& path, std::string_view host,
                                            std::uint16_t port) {
    std::optional<std::string> text;
    try {
        text = readRegularFile(path, kMaxKnownHostsBytes);
    } catch (const FileReadError& error) {
        // The read error is wrapped so that the message names the server whose key could not be
        // checked.
        throw SshError("Cannot check the host key of the SSH server " +
                       sshPeerText(std::string(host), port) + ": " + error.what() + ".");
    }
    return text ? knownHostKeys(*text, host, port) : std::vector<KnownHostKey>{};
}

}  // namespace vintalo
