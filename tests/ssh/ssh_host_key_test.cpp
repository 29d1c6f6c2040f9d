#include "ssh/ssh_host_key.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ssh/ssh_error.h"
#include "support/loopback_peer.h"
#include "support/ssh_test_servers.h"

namespace vintalo {
namespace {

const std::string kPin = "SHA256:iFUFJ87KZSWKG5hYh6xMYG1o4l66lds10dzR3o4GUgM";
const std::string kOtherPin = "SHA256:Gxo7y7xw4rqgxU60wg3RQUpR+bjvOaL/yMqQXIiEnRY";

// Empty or blank text gives no pins; a lowercase prefix, spaces around a pin, a trailing "=",
// spaces around ";" and a trailing ";" are all accepted, and each pin comes out as "SHA256:" and
// 43 characters.
TEST(SshPins, ReadsFingerprintsAsSshKeygenPrintsThem) {
    const struct {
        std::string text;
        std::vector<std::string> pins;
    } rows[] = {
        {"", {}},
        {"   ", {}},
        {kPin, {kPin}},
        {" sha256:" + kPin.substr(7) + "= ", {kPin}},
        {kPin + ";" + kOtherPin, {kPin, kOtherPin}},
        {kPin + " ; " + kOtherPin + ";", {kPin, kOtherPin}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(parseSshPins(row.text), row.pins) << row.text;
    }
}

// Refused: a lone ";", another hash kind, 42 or 44 characters after the prefix (kPin is 7 + 43
// long), no prefix, a character outside the alphabet, "//" for ":" and a bad entry after a good
// one.
TEST(SshPins, RefusesAnythingElse) {
    for (const std::string& text :
         {std::string(";"), std::string("MD5:12:34:56"), kPin.substr(0, 49), kPin + "A",
          kPin.substr(7), "SHA256:" + std::string(42, 'A') + "!", "sha256//" + kPin.substr(7),
          kPin + ";x"}) {
        EXPECT_THROW(parseSshPins(text), SshError) << text;
    }
    try {
        parseSshPins("SHA256:abc");
    } catch (const SshError& error) {
        EXPECT_STREQ(error.what(),
                     "Invalid sshpin \"SHA256:abc\": write SHA256: and the 43 characters that "
                     "ssh-keygen -l or vintalo_router --pin print.");
    }
}

TEST(PrintSshHostKey, PrintsThePinLineKeyTypeAndHostWithoutLoggingIn) {
    const std::string why = test::sshServersUnavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    test::SshTestHome home;
    // Two servers: one with the default settings and an ed25519 key, and one offering only an RSA
    // host key and an old key exchange.
    const struct {
        const char* name;
        const char* config;
        const char* keyType;
    } rows[] = {
        {"a modern server", "", "ssh-ed25519"},
        {"an old device", "HostKeyAlgorithms ssh-rsa\nKexAlgorithms diffie-hellman-group14-sha1",
         "rsa"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::OpenSshServer server(home, "127.0.0.65", row.config,
                                   row.keyType == std::string("rsa") ? "rsa" : "ed25519");
        std::ostringstream out;
        std::ostringstream err;
        const std::string address = "ssh://127.0.0.65:" + std::to_string(server.port());
        EXPECT_EQ(printSshHostKey(address, out, err), 0) << err.str();
        // The printed type is the key's algorithm name, so the "rsa" row expects "ssh-rsa".
        const std::string type = row.keyType == std::string("rsa") ? "ssh-rsa" : row.keyType;
        EXPECT_EQ(out.str(), "sshpin " + server.fingerprint() + "\nkey type: " + type +
                                 "\nhost: 127.0.0.65 port " + std::to_string(server.port()) + "\n");
        EXPECT_EQ(err.str(), "");
        // No userauth-request in the ended connection's log means the client left after learning
        // the key, before any login.
        const std::string log = server.logOfEndedConnection();
        EXPECT_EQ(log.find("userauth-request"), std::string::npos) << log;
    }
}

TEST(PrintSshHostKey, SaysWhyNoKeyWasPrinted) {
    test::LoopbackPeer refusing(false);
    const struct {
        std::string address;
        std::string error;
    } rows[] = {
        {"ssh://127.0.0.1:" + std::to_string(refusing.port()), "Cannot connect to 127.0.0.1 port " +
                                                                   std::to_string(refusing.port()) +
                                                                   ": Connection refused\n"},
        {"telnet://127.0.0.1", "Not an ssh:// address: telnet://127.0.0.1\n"},
        {"ssh://u:pw@127.0.0.1",
         "A password in the console address is not accepted: give it with sshpass.\n"},
    };
    for (const auto& row : rows) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(printSshHostKey(row.address, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), row.error);
    }
}

}  // namespace
}  // namespace vintalo
