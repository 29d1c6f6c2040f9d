#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "net/console_link.h"
#include "net/tcp_connection.h"
#include "ssh/ssh_connection.h"
#include "ssh/ssh_error.h"

namespace vintalo {

// The program's SSH console: one connection at a time, an interactive shell on a
// pseudo-terminal, run by a thread of its own that owns the libssh session from the key
// exchange to the end (SshConnection). Every line ends in "\r", what a terminal sends for
// Enter (sshScheme()).
//
// open, close and the destructor belong to one thread (the user-interface thread);
// writeLine, isOpen and peerEnd may be called from any thread.
class SshClient final : public ConsoleLink {
  public:
    // Raised on the session's thread once per read that brought data, with that data.
    // It must not call back into the client.
    using DataHandler = ConsoleDataHandler;
    using Limits = SshLimits;

    static constexpr std::size_t kReadSize = SshConnection::kReadSize;
    static constexpr int kPollMs = SshConnection::kPollMs;

    explicit SshClient(DataHandler onData, Limits limits = {});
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
    // The same for the user, host and port of `address`, with the script's login.
    void open(const ConsoleAddress& address, const ConsoleLogin& login,
              const WaitHook& whileWaiting) override;

    // How many rounds the session's loop has made (each ends in a wait on the socket, or
    // goes on at once after data was handed on), over every connection so far: a seam for
    // tests that a reader held back by the read limit sleeps.
    std::uint64_t loopRounds() const noexcept { return rounds_.load(); }

  private:
    void raise(const std::string& text) const override;

    const Limits limits_;
    std::atomic<std::uint64_t> rounds_{0};
};

}  // namespace vintalo
