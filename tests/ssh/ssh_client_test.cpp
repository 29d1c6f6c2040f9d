#include "ssh/ssh_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/receive_buffer.h"
#include "support/loopback_peer.h"
#include "support/ssh_test_servers.h"

namespace vintalo {
namespace {

using test::OpenSshServer;
using test::SshTestHome;

// Addresses of this test program's own.
constexpr const char* kSshdAddress = "127.0.0.61";
constexpr const char* kDropbearAddress = "127.0.0.62";
constexpr const char* kLegacyAddress = "127.0.0.63";

double secondsFor(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Action>
std::string errorOf(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

class SshClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = test::sshServersUnavailable();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        home = std::make_unique<SshTestHome>();

        ::mkdir(home->file("user").c_str(), 0700);
        ::mkdir(home->file("user/.ssh").c_str(), 0700);
    }

    // Logs in with the key file, trusting the server's key by its pin; no agent, and a
    // home of the test's own.
    SshOptions keyLogin(const test::TestSshServer& server) const {
        SshOptions options;
        options.keyPath = home->clientKey();
        options.pins = server.fingerprint();
        options.agentSocket = "";
        options.homeDirectory = home->file("user");
        return options;
    }
    SshOptions passwordLogin(const test::TestSshServer& server) const {
        SshOptions options = keyLogin(server);
        options.keyPath.clear();
        options.password = SshTestHome::kPassword;
        return options;
    }
    static SshTarget targetOf(const test::TestSshServer& server) {
        return {server.address(), server.port(), SshTestHome::kUser};
    }
    // An SSH agent that holds the client's key.
    void startAgent() {
        const std::string socket = home->file("agent.sock");
        agent = std::make_unique<test::ChildProcess>("exec ssh-agent -D -a " + socket,
                                                     home->file("agent.log"));
        ASSERT_TRUE(test::eventually([&] { return ::access(socket.c_str(), F_OK) == 0; }));
        test::runCommand("SSH_AUTH_SOCK=" + socket + " ssh-add -q " + home->clientKey());
    }
    // Waits for `text` as "esperar" does: found, then the buffer is cleared.
    bool awaited(const std::string& text) {
        return test::eventually([&] { return buffer.findAndClear(text); });
    }
    void driveTheConsole() {
        ASSERT_TRUE(awaited("router> ")) << buffer.contents();
        client.writeLine("reconnect");
        // The answer and the next prompt come together; the wait clears both.
        ASSERT_TRUE(awaited("WAN reconnected")) << buffer.contents();
    }

    std::unique_ptr<SshTestHome> home;
    std::unique_ptr<test::ChildProcess> agent;
    ReceiveBuffer buffer;
    test::DataEvents events{buffer};
    SshClient client{std::ref(events)};
};

TEST_F(SshClientTest, DrivesTheConsoleOfSshdUntilThePeerEndsTheChannel) {
    OpenSshServer server(*home, kSshdAddress);
    client.open(targetOf(server), keyLogin(server));
    EXPECT_TRUE(client.isOpen());
    driveTheConsole();

    // The terminal echoes the line: the CLI saw "reconnect" and Enter as a terminal sends them.
    client.writeLine("exit");
    ASSERT_TRUE(test::eventually([&] { return !client.isOpen(); }));
    EXPECT_EQ(client.peerEnd(), PeerEnd::Closed);
    EXPECT_NE(buffer.contents().find("Bye."), std::string::npos);
    EXPECT_EQ(errorOf([&] { client.writeLine("x"); }), "Connection Closed Gracefully.");
    EXPECT_TRUE(server.logShows("Accepted publickey for root"));
    client.close();  // the peer has gone: nothing to do, no failure
}

TEST_F(SshClientTest, LogsInByEveryMethodTheServersOffer) {
    // The user's default key, and an agent that holds the key whose file has a passphrase.
    startAgent();
    const struct {
        const char* name;
        bool dropbear;
        const char* methods;  // sshd's AuthenticationMethods
        std::function<void(SshOptions&)> credentials;
        const char* accepted;  // the server's log line
    } rows[] = {
        {"key file", false, "publickey", [](SshOptions&) {}, "Accepted publickey for root"},
        {"password", false, "password",
         [](SshOptions& o) {
             o.keyPath.clear();
             o.password = SshTestHome::kPassword;
         },
         "Accepted password for root"},
        {"keyboard-interactive", false, "keyboard-interactive",
         [](SshOptions& o) {
             o.keyPath.clear();
             o.password = SshTestHome::kPassword;
         },
         "Accepted keyboard-interactive/pam for root"},
        {"default key of the user", false, "publickey",
         [this](SshOptions& o) {
             o.keyPath.clear();
             o.homeDirectory = home->file("keyhome");
             test::runCommand("mkdir -p " + o.homeDirectory + "/.ssh && cp " + home->clientKey() +
                              " " + o.homeDirectory + "/.ssh/id_ed25519");
         },
         "Accepted publickey for root"},
        {"key file with a passphrase, through the agent", false, "publickey",
         [this](SshOptions& o) {
             o.keyPath = home->protectedKey();
             o.agentSocket = home->file("agent.sock");
         },
         "Accepted publickey for root"},
        {"dropbear, key file", true, "", [](SshOptions&) {}, "Pubkey auth succeeded for 'root'"},
        {"dropbear, password", true, "",
         [](SshOptions& o) {
             o.keyPath.clear();
             o.password = SshTestHome::kPassword;
         },
         "Password auth succeeded for 'root'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<test::TestSshServer> server;
        if (row.dropbear) {
            server = std::make_unique<test::DropbearServer>(*home, kDropbearAddress);
        } else {
            server = std::make_unique<OpenSshServer>(
                *home, kSshdAddress, std::string("AuthenticationMethods ") + row.methods);
        }
        SshOptions options = keyLogin(*server);
        row.credentials(options);
        client.open(targetOf(*server), options);
        driveTheConsole();
        EXPECT_TRUE(server->logShows(row.accepted)) << server->log();
        EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
        buffer.clear();
    }
}

}  // namespace
}  // namespace vintalo
