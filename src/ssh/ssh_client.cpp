#include "ssh/ssh_client.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "ssh/ssh_host_key.h"
#include "ssh/ssh_scheme.h"

namespace vintalo {

namespace {

// Seconds libssh itself waits in one call while opening, beyond the connect limit:
// the limit is kept by shutting the socket down, libssh's own wait only backs it up.
constexpr int kLibraryWaitMarginSeconds = 5;

std::string userHome() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "/";
}

}  // namespace

SshClient::SshClient(DataHandler onData, Limits limits)
    : ConsoleLink(std::move(onData), std::string(sshScheme().lineEnd), limits.connectMs,
                  limits.sendStallMs),
      limits_(limits) {}

SshClient::~SshClient() {
    // The link thread counts its rounds here: it ends first.
    close();
}

void SshClient::open(const SshTarget& target, const SshOptions& options,
                     const WaitHook& whileWaiting) {
    beginOpen();
    if (target.user.empty()) {
        throw SshError("No user name for the SSH login: write ssh://USER@HOST.");
    }
    if (target.port == 0) {
        throw NetworkError("Invalid port 0.");
    }
    (void)parseSshPins(options.pins);  // a bad pin fails before anything is sent
    SshOptions settled = options;
    if (settled.homeDirectory.empty()) {
        settled.homeDirectory = userHome();
    }
    if (settled.knownHostsPath.empty()) {
        settled.knownHostsPath = settled.homeDirectory + "/.ssh/known_hosts";
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limits_.connectMs);
    // No lock is held while connecting: the hook may run anything, this client included.
    TcpConnection connection =
        TcpConnection::connect(target.host, target.port, limits_.connectMs, whileWaiting);
    const auto left =
        std::chrono::duration_cast<std::chrono::seconds>(deadline - SteadyClock::now());
    const int librarySeconds =
        static_cast<int>(std::max<std::int64_t>(1, left.count())) + kLibraryWaitMarginSeconds;
    startLink(std::make_unique<SshConnection>(std::move(connection), target, std::move(settled),
                                              librarySeconds, limits_, rounds_),
              deadline, whileWaiting);
}

void SshClient::open(const ConsoleAddress& address, const ConsoleLogin& login,
                     const WaitHook& whileWaiting) {
    SshOptions options;
    options.password = login.password;
    options.keyPath = login.keyPath;
    options.pins = login.pins;
    options.legacy = login.legacy;
    open({address.host, address.port, address.user}, options, whileWaiting);
}

void SshClient::raise(const std::string& text) const {
    throw SshError(text);
}

}  // namespace vintalo
