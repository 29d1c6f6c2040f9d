#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ssh_session_struct;
struct ssh_channel_struct;

namespace vintalo {

struct SshOptions;
struct KnownHostKey;

// The server's host key as a connection saw it.
struct SshHostKey {
    std::string fingerprint;  // "SHA256:BASE64", as ssh-keygen -l prints it
    std::string type;         // "ssh-ed25519", "ssh-rsa", "ecdsa-sha2-nistp256", ...
};

// What the user's known_hosts file says of a host key.
enum class KnownHostState { Known, Unknown, Changed };

// The algorithms that old devices need, offered after libssh's defaults with "sshlegacy".
struct SshAlgorithms {
    static const char* const kKeyExchange;
    static const char* const kHostKeys;
    static const char* const kCiphers;
    static const char* const kMacs;
};

// One libssh session on a connected socket, in blocking mode, driven step by step by
// one thread: the key exchange, the host key, the login and the shell channel. Every
// step throws SshError with a text to show; none blocks longer than `timeoutSeconds`
// without the socket being shut down. The socket stays the caller's.
class SshSession {
  public:
    // libssh reads no file of the user's: no configuration, no known_hosts. `knownKeys`
    // (see knownHostKeys) puts the host key types that the user's known_hosts has for the
    // host first among those offered, so that a server with several keys shows a known one.
    SshSession(int socket, const std::string& host, std::uint16_t port, const std::string& user,
               bool legacy, const std::vector<KnownHostKey>& knownKeys, int timeoutSeconds);
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;
    // Ends the session (a goodbye to the server, if it can still be sent at once).
    ~SshSession();

    // Greeting and key exchange. Sends nothing of the user.
    void handshake();
    SshHostKey hostKey() const;
    // What `knownKeys` say of the server's host key: Known when one of them is it, Changed
    // when they name only other keys, Unknown when they name none.
    KnownHostState knownHostState(const std::vector<KnownHostKey>& knownKeys) const;
    // Logs in with the key file of `options`, or the agent's and the user's default
    // keys, then the password and keyboard-interactive. `home` is the user's home.
    void logIn(const SshOptions& options, const std::string& home);
    // An interactive shell on a pseudo-terminal.
    void openShell();
    // From here on every call returns at once.
    void setNonBlocking();

    ssh_session_struct* session() const { return session_; }
    ssh_channel_struct* channel() const { return channel_; }
    std::string errorText() const;

  private:
    std::string peer() const;
    // Keyboard-interactive login, every question that does not echo answered with
    // `password`; an SSH_AUTH_* result.
    int answerQuestions(const std::string& password);

    ssh_session_struct* session_ = nullptr;
    ssh_channel_struct* channel_ = nullptr;
    std::string host_;
    std::uint16_t port_;
    std::string user_;
    bool legacy_;
};

}  // namespace vintalo
