#include "telnet/telnet_scheme.h"

#include <memory>
#include <utility>

#include "telnet/telnet_client.h"

namespace vintalo {

namespace {

std::unique_ptr<Console> makeTelnetConsole(ConsoleDataHandler onData) {
    return std::make_unique<TelnetClient>(std::move(onData));
}

}  // namespace

const ConsoleScheme& telnetScheme() {
    static const ConsoleScheme scheme{
        "telnet",           // name
        "telnet",           // title
        AddressForm::Host,  // form
        kTelnetPort,        // default port
        false,              // takes a user
        "\r\n",             // line end: the network's own
        {},                 // settings
        makeTelnetConsole,  // console
        nullptr,            // check
        nullptr,            // warnings
    };
    return scheme;
}

}  // namespace vintalo
