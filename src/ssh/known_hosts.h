#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// A host key that a known_hosts line names.
struct KnownHostKey {
    std::string type;    // "ssh-ed25519", "ecdsa-sha2-nistp256", "ssh-rsa", ...
    std::string base64;  // the key's blob, as the line has it
};

// The largest known_hosts file that is read: some hundred thousand hosts.
inline constexpr std::size_t kMaxKnownHostsBytes = std::size_t{16} << 20;

// The name known_hosts holds for a host: "HOST" on port 22, "[HOST]:PORT" on any other,
// in lower case.
std::string knownHostsName(std::string_view host, std::uint16_t port);

// The keys that the text of a known_hosts file gives for HOST at PORT, in the order of
// its lines, as OpenSSH reads the file: a line is "PATTERNS TYPE BASE64 [COMMENT]"; its
// patterns, separated by commas, are names (any case) with "*" and "?" as wildcards, or
// hashed names ("|1|SALT|HASH", HMAC-SHA1 of the name); a pattern "!PATTERN" that matches
// leaves the line out. Blank lines, comments ("#") and lines with a marker
// ("@cert-authority", "@revoked": certificates play no part here) give nothing.
std::vector<KnownHostKey> knownHostKeys(std::string_view text, std::string_view host,
                                        std::uint16_t port);

// The same of the known_hosts file at `path`; none when there is no file. Throws SshError,
// naming the file, when it cannot be read: not a regular file (a FIFO is refused without
// waiting for a writer), larger than kMaxKnownHostsBytes, unreadable.
std::vector<KnownHostKey> readKnownHostKeys(const std::string& path, std::string_view host,
                                            std::uint16_t port);

}  // namespace vintalo
