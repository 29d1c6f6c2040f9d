#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "net/console.h"
#include "net/console_address.h"
#include "net/tcp_connection.h"
#include "ssh/ssh_error.h"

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

// The program's SSH console: one connection at a time, an interactive shell on a
// pseudo-terminal, run by a thread of its own that owns the libssh session (libssh
// sessions are not thread-safe) from the key exchange to the end: it logs in, writes
// what writeLine queues and hands on what the peer sends.
//
// Nothing is sent to a server whose host key is neither pinned nor in known_hosts.
//
// open, close and the destructor belong to one thread (the user-interface thread);
// writeLine, isOpen and peerEnd may be called from any thread.
class SshClient final : public Console {
  public:
    // Raised on the session's thread once per read that brought data, with that data.
    // It must not call back into the client.
    using DataHandler = std::function<void(std::string_view data)>;
    using Limits = SshLimits;

    static constexpr std::size_t kReadSize = 32768;
    static constexpr int kPollMs = 50;

    explicit SshClient(DataHandler onData, Limits limits = {});
    SshClient(const SshClient&) = delete;
    SshClient& operator=(const SshClient&) = delete;
    // Closes an open connection, without any pause.
    ~SshClient() override;

    // Connects, checks the host key, logs in and opens the shell, all within the connect
    // limit; `whileWaiting` runs about every 50 ms of the wait, and the calling thread
    // never blocks longer. Throws SshError("Already connected.") while a connection is
    // open; SshHostKeyError for a key that is not trusted (no credential has been sent);
    // NetworkError when the host cannot be reached or the limit passes; SshError for
    // any other failure (no algorithm in common, login refused, no shell, a known_hosts
    // or key file that cannot be read: these are read here, never waited on, see
    // readKnownHostKeys).
    void open(const SshTarget& target, const SshOptions& options,
              const WaitHook& whileWaiting = {});

    bool isOpen() const noexcept override { return open_.load(); }
    PeerEnd peerEnd() const noexcept override { return peerEnd_.load(); }

    // Ends the session; no data event follows. A peer that has gone (a device that
    // rebooted) makes no difference. Never fails.
    void close() noexcept override;

    // Sends `text` and "\r" (what a terminal sends for Enter) and waits until the
    // channel has taken it; `whileWaiting` runs about every 50 ms. Throws NetworkError
    // when the peer has taken nothing for the send limit (the rest stays queued), and,
    // without an open connection, SshError: "Connection Closed Gracefully." after a
    // connection that ended, the reason when the connection broke, "Not connected."
    // when there has been none or the last attempt to open one failed.
    std::size_t writeLine(std::string_view text, const WaitHook& whileWaiting = {}) override;

    // How many rounds the session's loop has made (each ends in a wait on the socket, or
    // goes on at once after data was handed on), over every connection so far: a seam for
    // tests that a reader held back by the read limit sleeps.
    std::uint64_t loopRounds() const noexcept { return rounds_.load(); }

  private:
    struct Link;
    enum class Stage { Greeting, HostKey, Login, Shell, Open, Failed };

    void run(std::shared_ptr<Link> link, SshTarget target, SshOptions options, int timeoutSeconds);
    void exchange(SshSession& session, const Link& link);
    // Writes what the channel takes now of the queue; throws SshError when it fails.
    void writeQueued(SshSession& session, std::string& chunk);
    void release() noexcept;
    [[noreturn]] void throwNotConnected() const;

    const DataHandler onData_;
    const Limits limits_;
    // Serialises open and close.
    std::mutex lifecycleMutex_;
    std::thread worker_;

    // Guards everything below it; `changed_` is notified when any of it changes.
    mutable std::mutex stateMutex_;
    std::condition_variable changed_;
    std::shared_ptr<Link> link_;
    Stage stage_ = Stage::Failed;
    std::exception_ptr openError_;
    // Bytes queued and not yet taken by the channel are outgoing_[outBegin_, end).
    std::string outgoing_;
    std::size_t outBegin_ = 0;
    std::uint64_t sent_ = 0;
    std::string brokenText_;

    std::atomic<bool> open_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> lastConnectionWasOpen_{false};
    std::atomic<PeerEnd> peerEnd_{PeerEnd::None};
    std::atomic<std::uint64_t> rounds_{0};
};

}  // namespace vintalo
