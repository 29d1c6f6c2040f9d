#include "net/console_address.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net/console_scheme.h"

namespace vintalo {
namespace {

// Rows as the program's table has them (telnet first), without their consoles.
const ConsoleScheme kTelnetRow{"telnet", "telnet", AddressForm::Host, 23,      false,
                               "\r\n",   {},       nullptr,           nullptr, nullptr};
const ConsoleScheme kSshRow{"ssh", "SSH", AddressForm::Host, 22,      true,
                            "\r",  {},    nullptr,           nullptr, nullptr};
const ConsoleSchemes kSchemes{&kTelnetRow, &kSshRow};
const ConsoleScheme* const Telnet = &kTelnetRow;
const ConsoleScheme* const Ssh = &kSshRow;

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
        const ConsoleAddress address = parseConsoleAddress(row.text, kSchemes);
        EXPECT_EQ(address, row.address);
        EXPECT_EQ(consoleAddressText(address, kSchemes), row.printed);
        EXPECT_EQ(parseConsoleAddress(consoleAddressText(address, kSchemes), kSchemes), address);
    }
}

std::string errorOf(const std::string& text, bool sshUserRequired = true) {
    try {
        parseConsoleAddress(text, kSchemes, sshUserRequired);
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
    const ConsoleAddress address = parseConsoleAddress("ssh://router:2222", kSchemes, false);
    EXPECT_EQ(address, (ConsoleAddress{Ssh, "", "router", 2222}));
    EXPECT_EQ(consoleAddressText(address, kSchemes), "ssh://router:2222");
    EXPECT_EQ(parseConsoleAddress("ssh://router:2222", kSchemes, false), address);
    EXPECT_EQ(parseConsoleAddress("ssh://u@router", kSchemes, false),
              (ConsoleAddress{Ssh, "u", "router", 22}));
}

// A third row of the device form, with a check of its own: the reading is the table's.
void checkDigits(const ConsoleAddress& address) {
    const std::string baud = address.setting("baud");
    if (baud.empty() || baud.find_first_not_of("0123456789") != std::string::npos) {
        throw ConsoleAddressError("Unsupported baud rate \"" + baud + "\".");
    }
}
const ConsoleScheme kDeviceRow{"serial",    "serial", AddressForm::Device,  0,
                               false,       "\r",     {{"baud", "115200"}}, nullptr,
                               checkDigits, nullptr};
const ConsoleSchemes kThreeSchemes{&kTelnetRow, &kSshRow, &kDeviceRow};

TEST(ConsoleAddress, ADeviceFormRowReadsAPathAndItsSettings) {
    using Settings = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* text;
        const char* path;
        Settings settings;
        const char* printed;
    } rows[] = {
        {"serial:///dev/ttyUSB2",
         "/dev/ttyUSB2",
         {{"baud", "115200"}},
         "serial:///dev/ttyUSB2?baud=115200"},
        {"SERIAL:///dev/ttyACM0?BAUD=9600",
         "/dev/ttyACM0",
         {{"baud", "9600"}},
         "serial:///dev/ttyACM0?baud=9600"},
        {"serial:///dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0?baud=57600",
         "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0",
         {{"baud", "57600"}},
         "serial:///dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0?baud=57600"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const ConsoleAddress address = parseConsoleAddress(row.text, kThreeSchemes);
        EXPECT_EQ(address.scheme, &kDeviceRow);
        EXPECT_EQ(address.path, row.path);
        EXPECT_EQ(address.settings, row.settings);
        EXPECT_EQ(address.host, "");
        EXPECT_EQ(consoleAddressText(address, kThreeSchemes), row.printed);
        EXPECT_EQ(parseConsoleAddress(row.printed, kThreeSchemes), address);
    }
    // The other rows read as before.
    EXPECT_EQ(parseConsoleAddress("router", kThreeSchemes),
              (ConsoleAddress{Telnet, "", "router", 23}));
}

TEST(ConsoleAddress, ADeviceFormRowRefusesWithAClearText) {
    const struct {
        std::string text;
        std::string error;
    } rows[] = {
        {"serial://dev/ttyUSB2",
         "A serial address names a device by its path: write serial:///dev/DEVICE."},
        {"serial://", "A serial address names a device by its path: write serial:///dev/DEVICE."},
        {"serial:///", "No device path in the console address."},
        {"serial:///dev/tty USB0", "Invalid device path \"/dev/tty USB0\" in the console address."},
        {"serial:///dev//ttyS0", "Invalid device path \"/dev//ttyS0\" in the console address."},
        {"serial:///dev/ttyS0?parity=n",
         "Unknown setting \"parity\" in the console address: a serial address takes only baud."},
        {"serial:///dev/ttyS0?baud",
         "Invalid setting \"baud\" in the console address: write "
         "NAME=VALUE."},
        {"serial:///dev/ttyS0?", "Invalid setting \"\" in the console address: write NAME=VALUE."},
        {"serial:///dev/ttyS0?baud=9600&baud=19200",
         "The setting baud is given twice in the console address."},
        {"serial:///dev/ttyS0?baud=fast", "Unsupported baud rate \"fast\"."},
        {"serial://admin@/dev/ttyS0",
         "A serial address takes no user name; for SSH write ssh://USER@HOST[:PORT]."},
        {"serial://admin:Secr3t@/dev/ttyS0", kPasswordInAddressText},
        {"ftp://x",
         "Unknown scheme \"ftp\" in the console address: use telnet://, ssh:// or "
         "serial://."},
    };
    for (const auto& row : rows) {
        std::string error = "(accepted)";
        try {
            parseConsoleAddress(row.text, kThreeSchemes);
        } catch (const ConsoleAddressError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, row.error) << row.text;
    }
}

}  // namespace
}  // namespace vintalo
