#include "ssh/ssh_scheme.h"

#include <memory>
#include <utility>

#include "ssh/ssh_client.h"

namespace vintalo {

namespace {

std::unique_ptr<Console> makeSshConsole(ConsoleDataHandler onData) {
    return std::make_unique<SshClient>(std::move(onData));
}

}  // namespace

const ConsoleScheme& sshScheme() {
    static const ConsoleScheme scheme{
        "ssh",              // name
        "SSH",              // title
        AddressForm::Host,  // form
        kSshPort,           // default port
        true,               // takes a user
        "\r",               // line end: a terminal's Enter
        {},                 // settings
        makeSshConsole,     // console
        nullptr,            // check
        nullptr,            // warnings
    };
    return scheme;
}

}  // namespace vintalo
