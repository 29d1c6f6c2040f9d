/*
 * Tests reading known_hosts for SSH host-key checks. knownHostsName turns a host and port into the
 * name the file uses; knownHostKeys returns, in line order, the keys whose lines match that name,
 * covering name lists, ports, wildcards, negation, hashed names, comments and marker lines;
 * readKnownHostKeys reads a file only if it is a regular file no larger than kMaxKnownHostsBytes.
 * A missing file yields no keys, while a FIFO or an oversized file throws SshError with a message
 * naming the host and port.
 */
#include "ssh/known_hosts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ssh/ssh_error.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

// One key is used on every line, so a match is checked by its type and base64 text alone.
constexpr const char* kKey = "AAAAC3NzaC1lZDI1NTE5AAAAIC/VuqMEs7h7GMdd7cR+U2PMGCHznAKU7vxzBKaumuyl";
// What ssh-keygen -H made of "router.lan" and "[10.0.0.1]:2222".
constexpr const char* kHashedRouter =
    "|1|CfKH0ZGeQHPHdMgnZiHBsHE6GNo=|eD5AvkEyvE5/gMXrg0zDlLSdNkQ=";
constexpr const char* kHashedPort = "|1|sfjUWxsqZjdNjfoUDgNCUSLH2AE=|tqgA6ZpBTihVZOKqr3vOTNgzKCA=";

// Builds one known_hosts line: the patterns, the key type, the shared key and a trailing comment.
std::string line(const std::string& patterns, const std::string& type = "ssh-ed25519") {
    return patterns + " " + type + " " + kKey + " a comment\n";
}

TEST(KnownHostsTest, TheNameOfAHostOnItsPort) {
    // The name is lowercased; port 22 leaves it bare, and any other port gives the bracketed form
    // with the port.
    EXPECT_EQ(knownHostsName("Router.LAN", 22), "router.lan");
    EXPECT_EQ(knownHostsName("10.0.0.1", 2222), "[10.0.0.1]:2222");
}

TEST(KnownHostsTest, LinesMatchAsOpenSshMatchesThem) {
    const struct {
        const char* name;
        std::string text;
        const char* host;
        std::uint16_t port;
        bool matches;
    } rows[] = {
        {"a plain name", line("router.lan"), "router.lan", 22, true},
        {"in any case", line("ROUTER.lan"), "Router.LAN", 22, true},
        {"another name", line("router.lan"), "other.lan", 22, false},
        {"one of several", line("a.lan,router.lan,10.0.0.1"), "10.0.0.1", 22, true},
        {"a name without the port it is reached on", line("10.0.0.1"), "10.0.0.1", 2222, false},
        {"a name with its port", line("[10.0.0.1]:2222"), "10.0.0.1", 2222, true},
        {"a name with another port", line("[10.0.0.1]:2223"), "10.0.0.1", 2222, false},
        {"a name with port 22 written out", line("[10.0.0.1]:22"), "10.0.0.1", 22, false},
        {"a wildcard", line("*.lan"), "router.lan", 22, true},
        {"a wildcard that does not reach", line("*.lan"), "router.lan.example", 22, false},
        {"one character", line("10.0.0.?"), "10.0.0.7", 22, true},
        {"one character, not two", line("10.0.0.?"), "10.0.0.17", 22, false},
        {"a wildcard over the port", line("[10.0.0.1]:*"), "10.0.0.1", 2222, true},
        {"a negated pattern that matches", line("*.lan,!router.lan"), "router.lan", 22, false},
        {"a negated pattern that does not", line("*.lan,!modem.lan"), "router.lan", 22, true},
        {"a negated pattern alone", line("!modem.lan"), "router.lan", 22, false},
        {"hashed", line(kHashedRouter), "router.lan", 22, true},
        {"hashed, in any case", line(kHashedRouter), "ROUTER.lan", 22, true},
        {"hashed, another name", line(kHashedRouter), "router.wan", 22, false},
        {"hashed, with its port", line(kHashedPort), "10.0.0.1", 2222, true},
        {"hashed, another port", line(kHashedPort), "10.0.0.1", 22, false},
        {"a broken hash", line("|1|CfKH0ZGeQHPHdMgnZiHBsHE6GNo=|eD5A"), "router.lan", 22, false},
        {"a comment", "#" + line("router.lan"), "router.lan", 22, false},
        {"blanks first", "  \t" + line("router.lan"), "router.lan", 22, true},
        {"a line end of CR LF", "router.lan ssh-ed25519 " + std::string(kKey) + "\r\n",
         "router.lan", 22, true},
        {"a certificate authority", "@cert-authority " + line("router.lan"), "router.lan", 22,
         false},
        {"a revoked key", "@revoked " + line("router.lan"), "router.lan", 22, false},
        {"no key", "router.lan ssh-ed25519\n", "router.lan", 22, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<KnownHostKey> keys = knownHostKeys(row.text, row.host, row.port);
        // ASSERT, so keys[0] is never read when the result is empty.
        ASSERT_EQ(keys.size(), row.matches ? 1u : 0u);
        if (row.matches) {
            EXPECT_EQ(keys[0].type, "ssh-ed25519");
            EXPECT_EQ(keys[0].base64, kKey);
        }
    }
}

TEST(KnownHostsTest, EveryKeyOfTheHostInTheOrderOfTheLines) {
    // other.lan is skipped and the blank and comment lines are passed over; router.lan matches
    // three lines, including the *.lan wildcard, returned in file order.
    const std::string text = line("other.lan") + line("router.lan", "ecdsa-sha2-nistp256") +
                             "\n# old\n" + line("*.lan", "ssh-rsa") + line("router.lan");
    const std::vector<KnownHostKey> keys = knownHostKeys(text, "router.lan", 22);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].type, "ecdsa-sha2-nistp256");
    EXPECT_EQ(keys[1].type, "ssh-rsa");
    EXPECT_EQ(keys[2].type, "ssh-ed25519");
}

TEST(KnownHostsTest, TheFileIsReadOnlyWhenItIsARegularFileWithinTheBound) {
    // Guards against an open of the FIFO that would block forever.
    const test::HangGuard guard;
    test::TempDir dir;
    // A missing file gives an empty result rather than an error.
    EXPECT_TRUE(readKnownHostKeys(dir.file("absent"), "router.lan", 22).empty());
    EXPECT_EQ(
        readKnownHostKeys(dir.write("known_hosts", line("router.lan")), "router.lan", 22).size(),
        1u);

    ASSERT_TRUE(test::makeFifo(dir.file("fifo")));
    const std::string large = dir.write("large", line("router.lan"));
    // Grows the file to one byte past the bound, with the host's line still at its start.
    ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kMaxKnownHostsBytes + 1)), 0);
    const struct {
        std::string path;
        std::string says;
    } rows[] = {
        {dir.file("fifo"), dir.file("fifo") + " is not a regular file."},
        {large, large + " is too large to read (over 16 MiB)."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        try {
            readKnownHostKeys(row.path, "router.lan", 22);
            ADD_FAILURE() << "read";
        } catch (const SshError& error) {
            EXPECT_EQ(
                std::string(error.what()),
                "Cannot check the host key of the SSH server router.lan port 22: " + row.says);
        }
    }
}

}  // namespace
}  // namespace vintalo
