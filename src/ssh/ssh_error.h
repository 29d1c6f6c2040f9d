#pragma once

#include <cstdint>
#include <string>

#include "net/console_error.h"

namespace vintalo {

// A failure of the SSH console that a script may see; what() is the text to show. It never
// holds a password or a passphrase.
class SshError : public ConsoleError {
  public:
    using ConsoleError::ConsoleError;
};

// The server refused every credential offered (a password, a key).
class SshLoginRefused : public SshError {
  public:
    using SshError::SshError;
    bool credentialsRefused() const noexcept override { return true; }
};

// The server's host key was not trusted, so the connection ended before any credential
// was sent. what() holds the reason, the host, the key type and the ready script line
// "sshpin SHA256:..." that accepts the key.
class SshHostKeyError : public SshError {
  public:
    enum class Reason {
        Unknown,      // neither pinned nor in known_hosts
        Changed,      // known_hosts holds another key for the host
        PinMismatch,  // the script's sshpin names another key
    };

    SshHostKeyError(Reason reason, std::string host, std::uint16_t port, std::string fingerprint,
                    std::string keyType, const std::string& knownHostsPath);

    // Nothing was sent: the user must see the key to decide, with the line to add.
    bool asksTheUser() const noexcept override { return true; }

    Reason reason() const { return reason_; }
    const std::string& host() const { return host_; }
    std::uint16_t port() const { return port_; }
    const std::string& keyType() const { return keyType_; }
    // "sshpin SHA256:..."
    std::string pinLine() const { return "sshpin " + fingerprint_; }

  private:
    Reason reason_;
    std::string host_;
    std::uint16_t port_;
    std::string fingerprint_;
    std::string keyType_;
};

}  // namespace vintalo
