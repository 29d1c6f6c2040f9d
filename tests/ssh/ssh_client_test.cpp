/*
 * Tests SshClient against real OpenSSH sshd and Dropbear servers started on loopback addresses of
 * the test's own, and skips when those servers cannot run. Each case builds SshOptions through
 * keyLogin, opens a target, waits in the shared ReceiveBuffer (fed by DataEvents) for the
 * console's prompt, writes lines and closes. The host key must match a pin or a known_hosts line
 * before any credential is sent, which the tests confirm by the absence of "userauth-request" in
 * the server log. Further cases cover each login method, refused logins and their messages, FIFOs
 * and oversized files, legacy algorithms, and how a peer's close or reset shows in peerEnd and
 * later writes.
 */
#include "ssh/ssh_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/receive_buffer.h"
#include "ssh/known_hosts.h"
#include "support/hang_guard.h"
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

// Wall-clock seconds the action took; used to bound how long opens and closes may last.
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
        // An empty reason means both servers can run.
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
        // An empty socket means no agent is used.
        options.agentSocket = "";
        options.homeDirectory = home->file("user");
        return options;
    }
    SshOptions passwordLogin(const test::TestSshServer& server) const {
        SshOptions options = keyLogin(server);
        // Clearing keyPath leaves the password as the only credential; the pin and home directory
        // stay.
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
        // -D keeps ssh-agent in the foreground, so ChildProcess owns it; once the socket exists,
        // ssh-add loads the client's key into the agent.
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
        // The console echoes what it receives, so the buffer also holds this line.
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
    // "exit" makes the server end the channel: peerEnd reports Closed, and a write afterwards gets
    // the graceful-close text.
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
             // The protected key file is given, but the agent holds the key, so no passphrase is
             // needed.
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
        // The same client is reused from row to row, so each row closes it and clears the buffer
        // before the next open.
        client.open(targetOf(*server), options);
        driveTheConsole();
        EXPECT_TRUE(server->logShows(row.accepted)) << server->log();
        // Closing takes under a second: the client does not wait on the server.
        EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
        buffer.clear();
    }
}

TEST_F(SshClientTest, TheHostKeyIsPinnedOrKnownBeforeAnyCredentialIsSent) {
    OpenSshServer server(*home, kSshdAddress);
    const std::string stranger = test::readFile(home->strangerKey() + ".pub");
    const std::string strangerKey = stranger.substr(0, stranger.find(" test"));
    // The bracketed form that known_hosts uses for a port other than 22.
    const std::string hostPattern = "[" + server.address() + "]:" + std::to_string(server.port());
    using Reason = SshHostKeyError::Reason;
    const struct {
        const char* name;
        std::string pins;
        std::string knownHosts;  // none when empty
        bool hashed;
        std::optional<Reason> refusal;
    } rows[] = {
        {"the pin", server.fingerprint(), "", false, std::nullopt},
        {"one of several pins",
         test::fingerprintOf(home->strangerKey() + ".pub") + " ; " + server.fingerprint(), "",
         false, std::nullopt},
        {"a wrong pin", test::fingerprintOf(home->strangerKey() + ".pub"), server.knownHostsLine(),
         false, Reason::PinMismatch},
        {"no pin, no known_hosts", "", "", false, Reason::Unknown},
        {"known_hosts", "", "other.example " + strangerKey + "\n" + server.knownHostsLine(), false,
         std::nullopt},
        {"hashed known_hosts", "", server.knownHostsLine(), true, std::nullopt},
        {"known_hosts of other hosts only", "", "other.example " + server.publicKey() + "\n", false,
         Reason::Unknown},
        {"a changed key", "", hostPattern + " " + strangerKey + "\n", false, Reason::Changed},
        {"a changed key, hashed", "", hostPattern + " " + strangerKey + "\n", true,
         Reason::Changed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SshOptions options = keyLogin(server);
        options.pins = row.pins;
        // Each row defaults to a path that never exists, so no row falls back to a real
        // known_hosts file.
        options.knownHostsPath = home->file("known_hosts_absent");
        if (!row.knownHosts.empty()) {
            options.knownHostsPath = home->write("known_hosts", row.knownHosts);
            if (row.hashed) {
                // Hashes the file in place; the assert proves the address no longer appears in
                // plain text.
                test::runCommand("ssh-keygen -q -H -f " + options.knownHostsPath);
                ASSERT_EQ(test::readFile(options.knownHostsPath).find(server.address()),
                          std::string::npos);
            }
        }
        const std::string knownHostsBefore = test::readFile(options.knownHostsPath);
        // The log's current length, so only this connection's lines are examined.
        const std::size_t logOffset = server.log().size();
        if (!row.refusal) {
            client.open(targetOf(server), options);
            driveTheConsole();
            client.close();
            buffer.clear();
        } else {
            try {
                client.open(targetOf(server), options);
                ADD_FAILURE() << "the key was accepted";
            } catch (const SshHostKeyError& error) {
                const std::string text = error.what();
                EXPECT_EQ(error.reason(), *row.refusal);
                // Every refusal offers the sshpin line with the server's real fingerprint and key
                // type, all on one line.
                EXPECT_EQ(error.pinLine(), "sshpin " + server.fingerprint());
                EXPECT_EQ(error.keyType(), "ssh-ed25519");
                EXPECT_NE(text.find(": sshpin " + server.fingerprint()), std::string::npos) << text;
                EXPECT_EQ(text.find('\n'), std::string::npos) << text;
                EXPECT_NE(text.find("(ssh-ed25519)"), std::string::npos) << text;
                EXPECT_NE(text.find(server.address() + " port " + std::to_string(server.port())),
                          std::string::npos)
                    << text;
                const char* says = *row.refusal == Reason::Unknown   ? "is unknown"
                                   : *row.refusal == Reason::Changed ? "has CHANGED"
                                                                     : "does not match the sshpin";
                EXPECT_NE(text.find(says), std::string::npos) << text;
            }
            EXPECT_FALSE(client.isOpen());
            const std::string log = server.logOfEndedConnection(logOffset);
            // No userauth-request means no credential left the client.
            EXPECT_EQ(log.find("userauth-request"), std::string::npos) << log;
        }
        // known_hosts is read, never written.
        EXPECT_EQ(test::readFile(options.knownHostsPath), knownHostsBefore);
        // Nor is the absent file ever created.
        EXPECT_NE(::access(home->file("known_hosts_absent").c_str(), F_OK), 0);
    }
}

TEST_F(SshClientTest, AFifoForKnownHostsOrAKeyFileIsRefusedAtOnce) {
    // Nothing writes to the FIFOs: an open that waits for a writer never returns.
    const test::HangGuard guard(60);
    OpenSshServer server(*home, kSshdAddress);
    const std::string fifo = home->file("fifo");
    ASSERT_TRUE(test::makeFifo(fifo));
    const std::string peer = server.address() + " port " + std::to_string(server.port());
    const struct {
        const char* name;
        std::function<void(SshOptions&)> options;
        std::string says;  // empty: the open succeeds
        bool loginBegun;   // the server saw the user's name
    } rows[] = {
        {"known_hosts",
         [&](SshOptions& o) {
             o.pins.clear();
             o.knownHostsPath = fifo;
         },
         "Cannot check the host key of the SSH server " + peer + ": " + fifo +
             " is not a regular file.",
         false},
        {"the sshkey file", [&](SshOptions& o) { o.keyPath = fifo; },
         "Cannot read the SSH key file " + fifo + ": it is not a regular file.", true},
        {"a default key, and no password",
         [&](SshOptions& o) {
             o.keyPath.clear();
             // An ASSERT inside this lambda returns only from the lambda, not from the test.
             ASSERT_TRUE(test::makeFifo(o.homeDirectory + "/.ssh/id_ed25519"));
         },
         home->file("user/.ssh/id_ed25519") + " is not a regular file.", true},
        {"a default key, and a password",
         [&](SshOptions& o) {
             o.keyPath.clear();
             o.password = SshTestHome::kPassword;
             ASSERT_TRUE(test::makeFifo(o.homeDirectory + "/.ssh/id_ed25519"));
         },
         "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SshOptions options = keyLogin(server);
        row.options(options);
        const std::size_t logOffset = server.log().size();
        std::string text;
        const double seconds =
            secondsFor([&] { text = errorOf([&] { client.open(targetOf(server), options); }); });
        // Finishing under 5 s shows that no open blocked on a FIFO.
        EXPECT_LT(seconds, 5.0);
        if (row.says.empty()) {
            EXPECT_EQ(text, "(no error)");
            driveTheConsole();
            client.close();
            buffer.clear();
        } else {
            EXPECT_NE(text.find(row.says), std::string::npos) << text;
            EXPECT_FALSE(client.isOpen());
            const std::string log = server.logOfEndedConnection(logOffset);
            EXPECT_EQ(log.find("userauth-request") != std::string::npos, row.loginBegun) << log;
        }
        ::unlink(home->file("user/.ssh/id_ed25519").c_str());
    }
}

TEST_F(SshClientTest, KnownHostsIsReadWholeOrRefusedAsTooLarge) {
    OpenSshServer server(*home, kSshdAddress);
    const std::string stranger = test::readFile(home->strangerKey() + ".pub");
    const std::string strangerKey = stranger.substr(0, stranger.find(" test"));
    SshOptions options = keyLogin(server);
    options.pins.clear();

    // The host's line after two megabytes of other hosts'.
    std::string others;
    // std::size_t{2} << 20 is 2 MiB; lines are added until `others` reaches that size, putting the
    // host's line past the first 2 MiB and showing that the file is read whole.
    for (int i = 0; others.size() < (std::size_t{2} << 20); ++i) {
        others += "host" + std::to_string(i) + ".example " + strangerKey + "\n";
    }
    options.knownHostsPath = home->write("known_hosts", others + server.knownHostsLine());
    client.open(targetOf(server), options);
    driveTheConsole();
    client.close();

    // The host's line first, then more than the bound: said so, not "unknown".
    const std::size_t logOffset = server.log().size();
    options.knownHostsPath = home->write("known_hosts_large", server.knownHostsLine());
    // One byte past kMaxKnownHostsBytes: the host's line is at the start, yet the whole file is
    // refused as too large instead of being read in part.
    ASSERT_EQ(
        ::truncate(options.knownHostsPath.c_str(), static_cast<off_t>(kMaxKnownHostsBytes + 1)), 0);
    const std::string text = errorOf([&] { client.open(targetOf(server), options); });
    EXPECT_EQ(text, "Cannot check the host key of the SSH server " + server.address() + " port " +
                        std::to_string(server.port()) + ": " + options.knownHostsPath +
                        " is too large to read (over 16 MiB).");
    EXPECT_FALSE(client.isOpen());
    const std::string log = server.logOfEndedConnection(logOffset);
    EXPECT_EQ(log.find("userauth-request"), std::string::npos) << log;
}

TEST_F(SshClientTest, AServerWithSeveralHostKeysShowsTheOneKnownHostsHas) {
    // libssh on its own asks for ed25519 first; known_hosts has only the ECDSA key.
    const std::string ecdsa = home->file("second_host_ecdsa");
    SshTestHome::keygen("ecdsa", ecdsa, "");
    OpenSshServer server(*home, kSshdAddress, "HostKey " + ecdsa);
    const std::string line = test::readFile(ecdsa + ".pub");
    const std::string ecdsaKey = line.substr(0, line.find(" test"));
    const std::string hostPattern = "[" + server.address() + "]:" + std::to_string(server.port());
    // With and without sshlegacy, the client must settle on the ECDSA key that known_hosts holds.
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "sshlegacy" : "modern");
        SshOptions options = keyLogin(server);
        options.pins.clear();
        options.legacy = legacy;
        options.knownHostsPath = home->write("known_hosts", hostPattern + " " + ecdsaKey + "\n");
        client.open(targetOf(server), options);
        driveTheConsole();
        client.close();
        buffer.clear();
    }
}

TEST_F(SshClientTest, DropbearSeesNoUserOfAConnectionWhoseKeyIsRefused) {
    test::DropbearServer server(*home, kDropbearAddress);
    SshOptions options = keyLogin(server);
    // A stranger's fingerprint as the only pin makes the host key mismatch.
    options.pins = test::fingerprintOf(home->strangerKey() + ".pub");
    EXPECT_THROW(client.open(targetOf(server), options), SshHostKeyError);
    const std::string log = server.logOfEndedConnection();
    EXPECT_NE(log.find("Exit before auth from"), std::string::npos) << log;
    EXPECT_EQ(log.find("user '"), std::string::npos) << log;
}

TEST_F(SshClientTest, AnOldDeviceNeedsSshlegacyAndWorksWithIt) {
    // The server offers only old algorithms, with an rsa host key given as the last argument.
    OpenSshServer server(*home, kLegacyAddress,
                         "HostKeyAlgorithms ssh-rsa\nKexAlgorithms diffie-hellman-group14-sha1\n"
                         "Ciphers aes128-cbc\nMACs hmac-sha1",
                         "rsa");
    SshOptions options = keyLogin(server);
    const std::string refused = errorOf([&] { client.open(targetOf(server), options); });
    // Without sshlegacy the error names the cause and suggests the option, and no credential is
    // sent.
    EXPECT_NE(refused.find("no algorithm in common"), std::string::npos) << refused;
    EXPECT_NE(refused.find("sshlegacy may help"), std::string::npos) << refused;
    EXPECT_FALSE(client.isOpen());
    const std::string log = server.logOfEndedConnection();
    EXPECT_EQ(log.find("userauth-request"), std::string::npos) << log;

    options.legacy = true;
    client.open(targetOf(server), options);
    driveTheConsole();
    EXPECT_TRUE(server.logShows("Accepted publickey for root"));
}

TEST_F(SshClientTest, AFailedLoginSaysWhyAndNeverShowsASecret) {
    // Both methods are offered, so a refusal can list what the server accepts.
    OpenSshServer server(*home, kSshdAddress, "AuthenticationMethods publickey password");
    const struct {
        const char* name;
        std::function<void(SshOptions&)> credentials;
        std::vector<std::string> says;
        // The server refused credentials that were offered: a run ends as "credentials
        // refused" and watch mode retries none.
        bool refused;
    } rows[] = {
        {"a wrong password",
         [](SshOptions& o) {
             o.keyPath.clear();
             o.password = "wrong-Secret-1";
         },
         {"SSH login as \"root\" on " + server.address(), "refused: tried the password",
          "the server accepts publickey, password"},
         true},
        {"a key that is not authorized",
         [this](SshOptions& o) { o.keyPath = home->strangerKey(); },
         {"refused: tried the key " + home->strangerKey()},
         true},
        {"a key with a passphrase and no agent",
         [this](SshOptions& o) { o.keyPath = home->protectedKey(); },
         {"protected by a passphrase and no SSH agent runs", "ssh-add"},
         false},
        {"a default key with a passphrase and no agent",
         [this](SshOptions& o) {
             o.keyPath.clear();
             o.homeDirectory = home->file("lockedhome");
             test::runCommand("mkdir -p " + o.homeDirectory + "/.ssh && cp " +
                              home->protectedKey() + " " + o.homeDirectory + "/.ssh/id_ed25519");
         },
         {"nothing to offer", "/.ssh/id_ed25519 is protected by a passphrase"},
         false},
        {"a missing key file",
         [this](SshOptions& o) { o.keyPath = home->file("no_such_key"); },
         {"Cannot read the SSH key file " + home->file("no_such_key") + ": there is no such file."},
         false},
        {"nothing at all",
         [](SshOptions& o) { o.keyPath.clear(); },
         {"nothing to offer (give sshpass or sshkey)"},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SshOptions options = keyLogin(server);
        row.credentials(options);
        std::string text;
        bool refused = false;
        try {
            client.open(targetOf(server), options);
            ADD_FAILURE() << "logged in";
        } catch (const SshError& error) {
            text = error.what();
            refused = error.credentialsRefused();
        }
        EXPECT_EQ(refused, row.refused) << text;
        for (const auto& part : row.says) {
            EXPECT_NE(text.find(part), std::string::npos) << text;
        }
        // None of the secrets (the wrong password, the real password, the passphrase) may appear
        // in the message.
        for (const char* secret :
             {"wrong-Secret-1", SshTestHome::kPassword, SshTestHome::kPassphrase}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
        EXPECT_FALSE(client.isOpen());
        // After a failed open, the client is not connected.
        EXPECT_EQ(errorOf([&] { client.writeLine("x"); }), "Not connected.");
    }
}

TEST_F(SshClientTest, ThePeerEndingTheChannelEndsTheConnectionAtOnce) {
    OpenSshServer sshd(*home, kSshdAddress);
    test::DropbearServer dropbear(*home, kDropbearAddress);
    for (const test::TestSshServer* server : {static_cast<const test::TestSshServer*>(&sshd),
                                              static_cast<const test::TestSshServer*>(&dropbear)}) {
        SCOPED_TRACE(server->address());
        client.open(targetOf(*server), keyLogin(*server));
        ASSERT_TRUE(awaited("router> "));
        // The console answers a while later and ends, as a device does while a script
        // waits for text that never comes.
        client.writeLine("bye-later");
        const double seconds =
            secondsFor([&] { EXPECT_TRUE(test::eventually([&] { return !client.isOpen(); })); });
        EXPECT_LT(seconds, 2.0);
        EXPECT_EQ(client.peerEnd(), PeerEnd::Closed);
        EXPECT_NE(buffer.contents().find("Bye."), std::string::npos) << buffer.contents();
        EXPECT_EQ(errorOf([&] { client.writeLine("x"); }), "Connection Closed Gracefully.");
        client.close();
        buffer.clear();
    }
}

TEST_F(SshClientTest, ARebootDropsTheConnectionAndClosingAfterItIsNoError) {
    OpenSshServer sshd(*home, kSshdAddress);
    test::DropbearServer dropbear(*home, kDropbearAddress);
    for (const test::TestSshServer* server : {static_cast<const test::TestSshServer*>(&sshd),
                                              static_cast<const test::TestSshServer*>(&dropbear)}) {
        SCOPED_TRACE(server->address());
        client.open(targetOf(*server), keyLogin(*server));
        ASSERT_TRUE(awaited("router> "));
        client.writeLine("reboot");
        ASSERT_TRUE(test::eventually([&] { return !client.isOpen(); }));
        // A reboot breaks the connection: peerEnd is Reset, and a write then fails with text
        // different from both the not-connected and the graceful-close messages.
        EXPECT_EQ(client.peerEnd(), PeerEnd::Reset);
        const std::string broken = errorOf([&] { client.writeLine("x"); });
        EXPECT_NE(broken, "Not connected.");
        EXPECT_NE(broken, "Connection Closed Gracefully.");
        EXPECT_NE(broken, "(no error)");
        EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
        // The same client opens again, as after a device's reboot.
        client.open(targetOf(*server), keyLogin(*server));
        driveTheConsole();
        client.close();
        buffer.clear();
    }
}

TEST_F(SshClientTest, OneConnectionAtATimeAndTheNotConnectedTexts) {
    OpenSshServer server(*home, kSshdAddress);
    EXPECT_EQ(errorOf([&] { client.writeLine("x"); }), "Not connected.");
    client.open(targetOf(server), keyLogin(server));
    EXPECT_EQ(errorOf([&] { client.open(targetOf(server), keyLogin(server)); }),
              "Already connected.");
    driveTheConsole();
    EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
    EXPECT_FALSE(client.isOpen());
    // When the client itself closes, peerEnd is None; a write after a close reports a graceful
    // close, while a write after a failed open reports not connected.
    EXPECT_EQ(client.peerEnd(), PeerEnd::None);
    EXPECT_EQ(errorOf([&] { client.writeLine("x"); }), "Connection Closed Gracefully.");
    client.close();
    EXPECT_EQ(errorOf([&] {
                  client.open({server.address(), server.port(), ""}, keyLogin(server));
              }),
              "No user name for the SSH login: write ssh://USER@HOST.");
    EXPECT_EQ(errorOf([&] { client.writeLine("x"); }), "Not connected.");
    SshOptions badPin = keyLogin(server);
    // A malformed pin value is refused as "Invalid sshpin".
    badPin.pins = "MD5:00:11";
    EXPECT_NE(errorOf([&] { client.open(targetOf(server), badPin); }).find("Invalid sshpin"),
              std::string::npos);
}

}  // namespace
}  // namespace vintalo
