#include "ssh/ssh_host_key.h"

#include <algorithm>
#include <ostream>

#include "net/console_address.h"
#include "net/tcp_connection.h"
#include "ssh/known_hosts.h"
#include "ssh/ssh_error.h"
#include "ssh/ssh_scheme.h"
#include "ssh/ssh_session.h"
#include "text/ascii.h"
#include "text/text_fields.h"

namespace vintalo {

namespace {

// A SHA-256 digest in base64 without padding.
constexpr std::size_t kDigestCharacters = 43;
constexpr std::string_view kPinPrefix = "SHA256:";

bool isBase64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

bool startsWithPrefix(std::string_view pin) {
    if (pin.size() < kPinPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kPinPrefix.size(); ++i) {
        const char c = pin[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const char wanted = kPinPrefix[i] >= 'A' && kPinPrefix[i] <= 'Z'
                                ? static_cast<char>(kPinPrefix[i] - 'A' + 'a')
                                : kPinPrefix[i];
        if (lower != wanted) {
            return false;
        }
    }
    return true;
}

std::string shownPin(std::string_view pin) {
    std::string text;
    for (const char c : pin) {
        text.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    }
    return text;
}

}  // namespace

std::string sshPeerText(const std::string& host, std::uint16_t port) {
    return host + " port " + std::to_string(port);
}

std::vector<std::string> parseSshPins(std::string_view text) {
    std::vector<std::string> pins;
    if (trimmed(text).empty()) {
        return pins;
    }
    for (;;) {
        const std::size_t separator = text.find(';');
        const std::string_view piece = trimmed(text.substr(0, separator));
        if (!piece.empty()) {
            std::string_view digest = piece.substr(std::min(piece.size(), kPinPrefix.size()));
            if (!digest.empty() && digest.back() == '=') {
                digest.remove_suffix(1);
            }
            bool valid = startsWithPrefix(piece) && digest.size() == kDigestCharacters;
            for (const char c : digest) {
                valid = valid && isBase64(c);
            }
            if (!valid) {
                throw SshError("Invalid sshpin \"" + shownPin(piece) +
                               "\": write SHA256: and the 43 characters that ssh-keygen -l or "
                               "vintalo_router --pin print.");
            }
            pins.push_back(std::string(kPinPrefix) + std::string(digest));
        }
        if (separator == std::string_view::npos) {
            break;
        }
        text.remove_prefix(separator + 1);
    }
    if (pins.empty()) {
        throw SshError(
            "sshpin names no key: write SHA256: and the 43 characters that "
            "ssh-keygen -l or vintalo_router --pin print.");
    }
    return pins;
}

int printSshHostKey(const std::string& address, std::ostream& out, std::ostream& err,
                    int timeoutMs) {
    try {
        // Only an ssh:// address; a password in any address is refused first, unrepeated.
        const std::size_t mark = address.find("://");
        const std::string scheme = mark == std::string::npos ? "" : address.substr(0, mark);
        if (mark != std::string::npos && scheme.find('@') == std::string::npos &&
            lowerAscii(scheme) != sshScheme().name) {
            throw SshError("Not an ssh:// address: " + address);
        }
        const ConsoleAddress target = parseConsoleAddress(address, {&sshScheme()}, false);
        if (mark == std::string::npos) {
            throw SshError("Not an ssh:// address: " + address);
        }
        const TcpConnection connection =
            TcpConnection::connect(target.host, target.port, timeoutMs, {});
        SshSession session(connection.nativeHandle(), target.host, target.port, "", true, {},
                           std::max(1, (timeoutMs + 999) / 1000));
        session.handshake();
        const SshHostKey key = session.hostKey();
        out << "sshpin " << key.fingerprint << "\n"
            << "key type: " << key.type << "\n"
            << "host: " << sshPeerText(target.host, target.port) << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
}

}  // namespace vintalo
