/*
 * Builds the scheme table once, on first use, as a function-local static; telnet is kept first.
 */
#include "script/console_schemes.h"

#include "serial/serial_scheme.h"
#include "ssh/ssh_scheme.h"
#include "telnet/telnet_scheme.h"

namespace vintalo {

const ConsoleSchemes& consoleSchemes() {
    static const ConsoleSchemes schemes{
        &telnetScheme(),
        &sshScheme(),
        &serialScheme(),
    };
    return schemes;
}

}  // namespace vintalo
