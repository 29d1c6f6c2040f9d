#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/console_link.h"
#include "net/tcp_connection.h"
#include "ssh/ssh_scheme.h"

namespace vintalo {

class SshSession;

// Where an SSH console is.
struct SshTarget {
    std::string host;
    std::uint16_t port = kSshPort;
    std::string user;
};

// How to trust the server and log in. No field is ever shown in an error text but the
// paths.
struct SshOptions {
    // For password and keyboard-interactive login (every prompt that does not echo is
    // answered with it); empty: neither is tried.
    std::string password;
    // A private key file ("~" and "~/..." are the user's home); empty: the SSH agent's
    // keys and the user's ~/.ssh/id_ed25519, id_ecdsa and id_rsa.
    std::string keyPath;
    // The argument of "sshpin" (see parseSshPins); empty: the host key must be in the
    // user's known_hosts file.
    std::string pins;
    // Also offer the algorithms old devices need, after the modern ones.
    bool legacy = false;
    // The known_hosts file, read and never written; empty: ~/.ssh/known_hosts.
    std::string knownHostsPath;
    // The user's home; empty: $HOME, else the password database's entry.
    std::string homeDirectory;
    // The SSH agent's socket; unset: $SSH_AUTH_SOCK; empty: no agent.
    std::optional<std::string> agentSocket;
};

// How long the SSH client waits for a peer that does not answer.
struct SshLimits {
    // From the start of "open" to the shell: TCP connect, key exchange, host key, login.
    int connectMs = 20000;
    // While a line is being written and the peer takes nothing.
    int sendStallMs = 30000;
    // The most the reader takes in a second (see ReadRateLimit).
    std::int64_t readBytesPerSecond = 8 * 1024 * 1024;
};

// The protocol part of one SSH connection: on the link thread, which owns the libssh
// session (libssh sessions are not thread-safe) from the key exchange to the end, it
// checks the host key, logs in, opens a shell on a pseudo-terminal, then writes the
// queued lines and hands on what the peer sends. Nothing is sent to a server whose host
// key is neither pinned nor in known_hosts.
class SshConnection final : public LinkConnection {
  public:
    static constexpr std::size_t kReadSize = 32768;
    static constexpr int kPollMs = 50;

    // `options` are settled (home and known_hosts filled in); libssh's own waits last at
    // most `librarySeconds`; each round of the exchange counts in `rounds`.
    SshConnection(TcpConnection connection, SshTarget target, SshOptions options,
                  int librarySeconds, const SshLimits& limits, std::atomic<std::uint64_t>& rounds);
    ~SshConnection() override;

    bool opensOnLinkThread() const override { return true; }
    // Key exchange, host key, login, shell. Throws SshHostKeyError for a key that is not
    // trusted (no credential has been sent), SshError for any other failure.
    void finishOpening(LinkIo& io) override;
    // Names the step the opening was at.
    std::string openTimeoutText(int connectMs) const override;
    LinkEnd exchange(LinkIo& io) override;
    void wake() noexcept override;
    // While opening, libssh blocks: the end of the socket ends its wait.
    void interrupt(bool opening) noexcept override;

  private:
    enum class Stage { Greeting, HostKey, Login, Shell, Open };

    // Writes what the channel takes now of the queue; throws SshError when it fails.
    void writeQueued(SendQueue& queue, std::string& chunk);

    const TcpConnection connection_;
    const SshTarget target_;
    const SshOptions options_;
    const int librarySeconds_;
    const SshLimits limits_;
    std::atomic<std::uint64_t>& rounds_;
    // Wakes the link thread when lines are queued or a stop is asked for.
    const int wakeFd_;
    std::atomic<Stage> stage_{Stage::Greeting};
    std::unique_ptr<SshSession> session_;
};

}  // namespace vintalo
