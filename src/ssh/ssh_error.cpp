#include "ssh/ssh_error.h"

#include <utility>

#include "ssh/ssh_host_key.h"

namespace vintalo {

namespace {

std::string hostKeyText(SshHostKeyError::Reason reason, const std::string& host, std::uint16_t port,
                        const std::string& fingerprint, const std::string& keyType,
                        const std::string& knownHostsPath) {
    const std::string peer = sshPeerText(host, port);
    std::string text;
    switch (reason) {
        case SshHostKeyError::Reason::Unknown:
            text = "The SSH host key of " + peer +
                   " is unknown: it is not pinned with sshpin and not in " + knownHostsPath + ".";
            break;
        case SshHostKeyError::Reason::Changed:
            text = "The SSH host key of " + peer + " has CHANGED: " + knownHostsPath +
                   " holds another key for it. The device may have been reset, or someone may be "
                   "listening in.";
            break;
        case SshHostKeyError::Reason::PinMismatch:
            text = "The SSH host key of " + peer +
                   " does not match the sshpin of the script. The device may have been reset, or "
                   "someone may be listening in.";
            break;
    }
    // One line: the log, the run records and --history show it as it is, and a line break
    // would stand there as "\n".
    return text + " No credential was sent. If the key (" + keyType +
           ") is the device's own, this script line accepts it: sshpin " + fingerprint;
}

}  // namespace

SshHostKeyError::SshHostKeyError(Reason reason, std::string host, std::uint16_t port,
                                 std::string fingerprint, std::string keyType,
                                 const std::string& knownHostsPath)
    : SshError(hostKeyText(reason, host, port, fingerprint, keyType, knownHostsPath)),
      reason_(reason),
      host_(std::move(host)),
      port_(port),
      fingerprint_(std::move(fingerprint)),
      keyType_(std::move(keyType)) {}

}  // namespace vintalo
