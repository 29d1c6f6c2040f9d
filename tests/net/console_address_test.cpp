#include "net/console_address.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

constexpr auto Telnet = ConsoleTransport::Telnet;
constexpr auto Ssh = ConsoleTransport::Ssh;

TEST(ConsoleAddress, ReadsEveryForm) {
    const struct {
        const char* text;
        ConsoleAddress address;
        const char* printed;
    } rows[] = {
        {"192.168.1.1", {Telnet, "", "192.168.1.1", 23}, "192.168.1.1:23"},
        {"router", {Telnet, "", "router", 23}, "router:23"},
        {"router.lan:2323", {Telnet, "", "router.lan", 2323}, "router.lan:2323"},
        {"10.0.0.1:023", {Telnet, "", "10.0.0.1", 23}, "10.0.0.1:23"},
        {"[fe80::1]:2323", {Telnet, "", "fe80::1", 2323}, "[fe80::1]:2323"},
        {"[::1]", {Telnet, "", "::1", 23}, "[::1]:23"},
        {"[fe80::1%eth0]:24", {Telnet, "", "fe80::1%eth0", 24}, "[fe80::1%eth0]:24"},
        // An IPv6 address without brackets is a host on the default port.
        {"fe80::1", {Telnet, "", "fe80::1", 23}, "[fe80::1]:23"},
        {"2001:db8::23", {Telnet, "", "2001:db8::23", 23}, "[2001:db8::23]:23"},
        {"telnet://router", {Telnet, "", "router", 23}, "router:23"},
        {"TELNET://router:65535/", {Telnet, "", "router", 65535}, "router:65535"},
        {"telnet://[::1]:1", {Telnet, "", "::1", 1}, "[::1]:1"},
        {"ssh://admin@192.168.1.1",
         {Ssh, "admin", "192.168.1.1", 22},
         "ssh://admin@192.168.1.1:22"},
        {"ssh://admin@router:2222", {Ssh, "admin", "router", 2222}, "ssh://admin@router:2222"},
        {"SSH://root@[2001:db8::1]:22/",
         {Ssh, "root", "2001:db8::1", 22},
         "ssh://root@[2001:db8::1]:22"},
        {"ssh://ubnt@fe80::1", {Ssh, "ubnt", "fe80::1", 22}, "ssh://ubnt@[fe80::1]:22"},
        {"ssh://a.b-c_d@h", {Ssh, "a.b-c_d", "h", 22}, "ssh://a.b-c_d@h:22"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const ConsoleAddress address = parseConsoleAddress(row.text);
        EXPECT_EQ(address, row.address);
        EXPECT_EQ(consoleAddressText(address), row.printed);
        EXPECT_EQ(parseConsoleAddress(consoleAddressText(address)), address);
    }
}

std::string errorOf(const std::string& text, bool sshUserRequired = true) {
    try {
        parseConsoleAddress(text, sshUserRequired);
    } catch (const ConsoleAddressError& error) {
        return error.what();
    }
    return "(accepted)";
}

TEST(ConsoleAddress, RefusesWithAClearText) {
    const std::string badPort = "Invalid port ";
    const struct {
        std::string text;
        std::string error;
    } rows[] = {
        {"", "No host in the console address."},
        {":23", "No host in the console address."},
        {"telnet://", "No host in the console address."},
        {"ssh://admin@", "No host in the console address."},
        {"[]:23", "No host in the console address."},
        {"router:", "Invalid port \"\" in the console address: give a number from 1 to 65535."},
        {"router:0", "Invalid port \"0\" in the console address: give a number from 1 to 65535."},
        {"router:65536",
         badPort + "\"65536\" in the console address: give a number from 1 to 65535."},
        {"router:+23", badPort + "\"+23\" in the console address: give a number from 1 to 65535."},
        {"router:23x", badPort + "\"23x\" in the console address: give a number from 1 to 65535."},
        {"router:000065536",
         badPort + "\"000065536\" in the console address: give a number from 1 to 65535."},
        {"[::1]:x", badPort + "\"x\" in the console address: give a number from 1 to 65535."},
        {"http://router",
         "Unknown scheme \"http\" in the console address: use telnet:// or ssh://."},
        {"://router", "Unknown scheme \"\" in the console address: use telnet:// or ssh://."},
        {"ssh://router", "An ssh:// address needs a user name: write ssh://USER@HOST[:PORT]."},
        {"ssh://@router",
         "No user name before \"@\" in the console address: write ssh://USER@HOST[:PORT]."},
        {"admin@router",
         "A telnet address takes no user name; for SSH write ssh://USER@HOST[:PORT]."},
        {"telnet://admin@router",
         "A telnet address takes no user name; for SSH write ssh://USER@HOST[:PORT]."},
        {"ssh://ad min@router", "Invalid user name in the console address."},
        {"rou ter", "Invalid host \"rou ter\" in the console address."},
        {"router/", "Invalid host \"router/\" in the console address."},
        {"ssh://a@router/x", "Invalid host \"router/x\" in the console address."},
        {"rout\ter:23", "Invalid host \"rout?er\" in the console address."},
        {"[::1", "Missing \"]\" after the IPv6 address \"[::1\" in the console address."},
        {"[::1]x", "Unexpected text \"x\" after the host in the console address."},
        {"[1.2.3.4]", "Invalid IPv6 address \"1.2.3.4\" in the console address."},
        // A NUL would end the address early for the system's parser.
        {std::string("[fe80::1\0:2]", 12),
         "Invalid IPv6 address \"fe80::1?:2\" in the console address."},
        {std::string("e::\0\x11", 5),
         "Invalid IPv6 address \"e::??\" in the console address (with a port, write it as "
         "[IPV6]:PORT)."},
        {"fe80::1:23:x",
         "Invalid IPv6 address \"fe80::1:23:x\" in the console address (with a port, write it "
         "as [IPV6]:PORT)."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(errorOf(row.text), row.error) << row.text;
    }
}

TEST(ConsoleAddress, APasswordIsRefusedNamingSshpassAndNeverRepeated) {
    for (const char* text :
         {"ssh://admin:Secr3t@router", "ssh://admin:Secr3t@router:22",
          "telnet://admin:Secr3t@router", "admin:Secr3t@router", "ssh://admin:Secr3t@@router",
          "ssh://admin:Secr3t@rou ter:x", "ssh://:Secr3t@router"}) {
        const std::string error = errorOf(text);
        EXPECT_EQ(error, kPasswordInAddressText) << text;
        EXPECT_NE(error.find("sshpass"), std::string::npos);
    }
    // Whatever else is wrong, the password is not repeated.
    for (const char* text : {"sxh://admin:Secr3t@host://x", "ssh://admin:Secr3t@router://x",
                             "x@Secr3t://h", "Secr3t@[::1"}) {
        EXPECT_EQ(errorOf(text).find("Secr3t"), std::string::npos) << text;
    }
}

TEST(ConsoleAddress, AnSshAddressWithoutUserWhenNoneIsNeeded) {
    const ConsoleAddress address = parseConsoleAddress("ssh://router:2222", false);
    EXPECT_EQ(address, (ConsoleAddress{Ssh, "", "router", 2222}));
    EXPECT_EQ(consoleAddressText(address), "ssh://router:2222");
    EXPECT_EQ(parseConsoleAddress("ssh://router:2222", false), address);
    EXPECT_EQ(parseConsoleAddress("ssh://u@router", false),
              (ConsoleAddress{Ssh, "u", "router", 22}));
}

}  // namespace
}  // namespace vintalo
