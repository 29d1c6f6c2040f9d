#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// "HOST port PORT", as the network errors name a peer.
std::string sshPeerText(const std::string& host, std::uint16_t port);

// Reads the argument of "sshpin": host key fingerprints as `ssh-keygen -l` prints them,
// "SHA256:" and 43 base64 characters (a trailing '=' is allowed), several separated by
// ';', blanks around each allowed. Returns them as "SHA256:BASE64"; an empty or blank
// text gives none. Throws SshError for anything else.
std::vector<std::string> parseSshPins(std::string_view text);

// Prints the "sshpin SHA256:..." line, the key type and the host of the key that the SSH
// server at `address` ("ssh://HOST[:PORT]", a user is allowed and ignored) presents, one
// item a line, to `out`; a failure goes to `err`. Only the key exchange is made: no
// user name or credential is sent. The algorithms for old devices are offered too, after
// the modern ones, so the key is the one a connection with or without "sshlegacy" sees.
// Returns 0 when a pin was printed, 1 otherwise.
int printSshHostKey(const std::string& address, std::ostream& out, std::ostream& err,
                    int timeoutMs = 15000);

}  // namespace vintalo
