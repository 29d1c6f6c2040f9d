// Connect, key exchange, public-key login and the first prompt against a local sshd:
// this program's SSH client against OpenSSH's own client (ssh -tt with the server's
// forced command), 20 rounds each, the median reported. Needs root (it starts sshd in
// a mount namespace of its own, as the tests do).
//
//   vintalo_ssh_bench [ROUNDS]

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "ssh/ssh_client.h"
#include "support/ssh_test_servers.h"

namespace {

using Clock = std::chrono::steady_clock;
using vintalo::test::SshTestHome;

constexpr const char* kAddress = "127.0.0.67";
constexpr const char* kPrompt = "router> ";

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One login with SshClient, until the first prompt has arrived.
double clientRound(const vintalo::test::OpenSshServer& server, const SshTestHome& home) {
    std::mutex mutex;
    std::condition_variable arrived;
    std::string received;
    vintalo::SshClient client([&](std::string_view data) {
        const std::lock_guard<std::mutex> hold(mutex);
        received.append(data);
        arrived.notify_all();
    });
    vintalo::SshOptions options;
    options.keyPath = home.clientKey();
    options.pins = server.fingerprint();
    options.agentSocket = "";
    options.homeDirectory = home.file("home");
    const auto start = Clock::now();
    client.open({server.address(), server.port(), SshTestHome::kUser}, options);
    std::unique_lock<std::mutex> hold(mutex);
    if (!arrived.wait_for(hold, std::chrono::seconds(10),
                          [&] { return received.find(kPrompt) != std::string::npos; })) {
        throw std::runtime_error("no prompt from the SSH client's session");
    }
    const double ms = millisecondsSince(start);
    hold.unlock();
    client.close();
    return ms;
}

// One login with OpenSSH's client, until the first prompt has reached its output.
double opensshRound(const vintalo::test::OpenSshServer& server, const SshTestHome& home,
                    const std::string& knownHosts) {
    int output[2];
    int input[2];
    if (::pipe(output) != 0 || ::pipe(input) != 0) {
        throw std::runtime_error("no pipe");
    }
    const std::string port = std::to_string(server.port());
    const std::string destination = std::string(SshTestHome::kUser) + "@" + server.address();
    const std::string knownHostsOption = "UserKnownHostsFile=" + knownHosts;
    const std::string key = home.clientKey();
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        ::close(input[1]);
        ::close(output[0]);
        // A home of the test's own: ssh writes nothing into the user's.
        ::setenv("HOME", home.file("home").c_str(), 1);
        ::execlp("ssh", "ssh", "-tt", "-q", "-F", "/dev/null", "-i", key.c_str(), "-o",
                 "IdentitiesOnly=yes", "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=yes",
                 "-o", knownHostsOption.c_str(), "-p", port.c_str(), destination.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    std::string received;
    char chunk[4096];
    while (received.find(kPrompt) == std::string::npos) {
        pollfd entry{output[0], POLLIN, 0};
        if (::poll(&entry, 1, 10000) != 1) {
            break;
        }
        const ssize_t count = ::read(output[0], chunk, sizeof chunk);
        if (count <= 0) {
            break;
        }
        received.append(chunk, static_cast<std::size_t>(count));
    }
    const double ms = millisecondsSince(start);
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    ::close(input[1]);
    ::close(output[0]);
    if (received.find(kPrompt) == std::string::npos) {
        throw std::runtime_error("no prompt from ssh: " + received);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string why = vintalo::test::sshServersUnavailable();
    if (!why.empty()) {
        std::fprintf(stderr, "vintalo_ssh_bench: %s\n", why.c_str());
        return 2;
    }
    try {
        SshTestHome home;
        vintalo::test::OpenSshServer server(home, kAddress, "AuthenticationMethods publickey");
        const std::string knownHosts = home.write("known_hosts", server.knownHostsLine());
        std::vector<double> client;
        std::vector<double> openssh;
        // Alternating rounds, so that a slower moment of the machine costs both alike.
        for (int round = 0; round < rounds; ++round) {
            client.push_back(clientRound(server, home));
            openssh.push_back(opensshRound(server, home, knownHosts));
        }
        std::printf("connect + login + first prompt, median of %d rounds against a local sshd:\n",
                    rounds);
        std::printf("  vintalo SshClient  %7.1f ms (fastest %.1f, slowest %.1f)\n", median(client),
                    *std::min_element(client.begin(), client.end()),
                    *std::max_element(client.begin(), client.end()));
        std::printf("  OpenSSH ssh        %7.1f ms (fastest %.1f, slowest %.1f)\n", median(openssh),
                    *std::min_element(openssh.begin(), openssh.end()),
                    *std::max_element(openssh.begin(), openssh.end()));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vintalo_ssh_bench: %s\n", error.what());
        return 1;
    }
}
