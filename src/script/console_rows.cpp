/*
 * Builds the table rows for the console keywords, and the checks each row runs over a script line
 * before the script runs. The checks share one CommandCheck across lines. "conectar " marks a
 * connection open, "disconectar" marks it closed and records its line, and "esperar " and "enviar
 * " read that state to warn when no connection is open. Addresses and SSH pin lists are parsed
 * against consoleSchemes(), and a parse failure becomes a warning, never an error. consoleTarget
 * turns an address into a short "scheme where" form and, when the address cannot be read, shows
 * only its scheme.
 */
#include <exception>
#include <string>

#include "net/console_address.h"
#include "net/console_scheme.h"
#include "script/argument_mask.h"
#include "script/command_check.h"
#include "script/command_rows.h"
#include "script/console_schemes.h"
#include "ssh/ssh_host_key.h"
#include "text/ascii.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;

void checkConectar(CommandCheck& check, const std::string& argument) {
    // The state is set before the holdsValue return, so every conectar opens the connection for
    // later lines, whether or not its address can be checked here. Clearing disconnectedLine drops
    // the warning about an earlier disconectar.
    check.connected = true;
    check.disconnectedLine = 0;
    // An argument for which holdsValue is true is not parsed. Only the connection state above
    // changes.
    if (holdsValue(argument)) {
        return;
    }
    try {
        const ConsoleAddress address = parseConsoleAddress(argument, consoleSchemes());
        if (address.scheme->form == AddressForm::Host) {
            check.warnOfExampleAddress(address.host);
        }
        if (address.scheme->addressWarnings != nullptr) {
            for (const std::string& warning : address.scheme->addressWarnings(address)) {
                check.warn(warning);
            }
        }
    } catch (const std::exception& e) {
        // The argument is shown through maskedArgument, not as written. The parser's message
        // follows it.
        check.warn("conectar " + inQuotes(maskedArgument(Keyword::Conectar, argument, "")) +
                   " will fail: " + e.what());
    }
}

void checkDisconectar(CommandCheck& check, const std::string&) {
    check.connected = false;
    // The line is kept so that checkConnectionOpen can name the disconectar that closed the
    // connection.
    check.disconnectedLine = check.line;
}

// "esperar " and "enviar " speak to the connection of the last "conectar ".
void checkConnectionOpen(CommandCheck& check, const std::string&) {
    const std::string name(keywordName(check.keyword));
    if (!check.connected && check.disconnectedLine > 0) {
        check.warn(name + " after the disconectar of line " +
                   std::to_string(check.disconnectedLine) +
                   " with no conectar since: no connection is open");
    } else if (!check.connected) {
        check.warn(name + " before any conectar");
    }
}

void checkSshPin(CommandCheck& check, const std::string& argument) {
    if (holdsValue(argument)) {
        return;
    }
    try {
        // The pins are parsed only to surface the parser's error. The result is discarded.
        parseSshPins(argument);
    } catch (const std::exception& e) {
        check.warn(std::string(e.what()) + ": every SSH connection after it will fail");
    }
}

void checkSshLegacy(CommandCheck& check, const std::string&) {
    // Warns for every sshlegacy line, whatever its argument.
    check.warn(
        "sshlegacy also offers the weak algorithms of old devices (SHA-1 key "
        "exchange, ssh-rsa host keys, CBC ciphers): keep it only for a device "
        "that needs them");
}

// "telnet HOST[:PORT]", "ssh USER@HOST[:PORT]", "serial /dev/ttyUSB2": the scheme and
// where, the port only when it is not the default.
std::string consoleTarget(const std::string& argument) {
    const ConsoleSchemes& schemes = consoleSchemes();
    try {
        const ConsoleAddress address = parseConsoleAddress(argument, schemes);
        const ConsoleScheme& scheme = *address.scheme;
        const std::string name(scheme.name);
        if (scheme.form == AddressForm::Device) {
            return name + " " + address.path;
        }
        // A host holding ':' (an IPv6 literal) is bracketed, so a port after it cannot be confused
        // with the address. The port is added only when it differs from the scheme default: with
        // default 22, "ssh admin@[fe80::1]" is shown with no port, and with port 2222 it ends in
        // ":2222".
        const std::string host =
            address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
        return name + " " + (address.user.empty() ? "" : address.user + "@") + host +
               (address.port != scheme.defaultPort ? ":" + std::to_string(address.port) : "");
    } catch (const std::exception&) {
        // Unusable (a password in it, say): the scheme alone, the text never.
        const std::size_t mark = argument.find("://");
        // Only the text before "://" is compared, lowercased, with the scheme names. Text with no
        // "://", or with an unknown scheme, falls back to the first scheme, the one used for
        // addresses written without a scheme.
        const std::string written =
            mark == std::string::npos ? std::string() : lowerAscii(argument.substr(0, mark));
        for (const ConsoleScheme* scheme : schemes) {
            if (scheme->name == written) {
                return std::string(scheme->name) + " ?";
            }
        }
        return std::string(schemes.front()->name) + " ?";
    }
}

}  // namespace

std::vector<KeywordFacts> consoleRows() {
    // esperar and enviar share the connection check. enviar is masked after its prompt and sshpass
    // as a whole, while the other rows mask secrets. disconectar also hides its argument.
    return {
        KeywordFacts{Keyword::Conectar, "conectar ", true, G::Console, M::Secrets}
            .checkedBy(checkConectar)
            .reaching(consoleTarget),
        KeywordFacts{Keyword::Esperar, "esperar ", true, G::Console, M::Secrets}
            .answering(CaptureSource::Console)
            .checkedBy(checkConnectionOpen),
        KeywordFacts{Keyword::Enviar, "enviar ", false, G::Console, M::AfterPrompt}.checkedBy(
            checkConnectionOpen),
        KeywordFacts{Keyword::Disconectar, "disconectar", false, G::Console, M::Secrets}
            .hidingArgument()
            .checkedBy(checkDisconectar),
        {Keyword::SshPass, "sshpass ", true, G::Console, M::Whole},
        {Keyword::SshKey, "sshkey ", true, G::Console, M::Secrets},
        KeywordFacts{Keyword::SshPin, "sshpin ", false, G::Console, M::Secrets}.checkedBy(
            checkSshPin),
        KeywordFacts{Keyword::SshLegacy, "sshlegacy", false, G::Console, M::Secrets}.checkedBy(
            checkSshLegacy),
        {Keyword::Recusa, "recusa ", true, G::Console, M::Secrets},
    };
}

}  // namespace vintalo
