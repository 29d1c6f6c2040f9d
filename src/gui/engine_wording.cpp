#include "gui/engine_wording.h"

#include <QCoreApplication>
#include <string_view>

namespace vintalo {

namespace {

// Every text below is written exactly as the engine writes it; the translations hold its
// Portuguese (and, for English, the same words). A text the engine changes no longer
// matches, and the desktop would show it in English: the test of this table catches that.
const char* const kEngineTexts[] = {
    // The script's own boxes.
    QT_TRANSLATE_NOOP("EngineText",
                      "Could not find the script file (vintalo_router.txt). The file should be in "
                      "the same directory as the program's executable."),
    QT_TRANSLATE_NOOP("EngineText",
                      "Could not find the script file (vintalo_router.txt). The file should be in "
                      "the same directory as the program's executable. %1"),
    QT_TRANSLATE_NOOP("EngineText", "It is also looked for at %1."),
    QT_TRANSLATE_NOOP("EngineText", "It is also looked for at %1. There is an example at %2."),
    QT_TRANSLATE_NOOP("EngineText", "Could not find the script file %1 (given by --script)."),
    QT_TRANSLATE_NOOP("EngineText",
                      "Could not find the script file %1 (given by --script). There is an example "
                      "at %2."),
    QT_TRANSLATE_NOOP("EngineText",
                      "Timeout in the command \"esperar\" (line: %1), script aborted."),
    QT_TRANSLATE_NOOP("EngineText",
                      "no open connection while waiting for \"%1\" (line: %2), script aborted."),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "connection closed by the other side while waiting for \"%1\" (line: %2), script aborted."),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "connection reset by the other side while waiting for \"%1\" (line: %2), script aborted."),
    QT_TRANSLATE_NOOP("EngineText",
                      "capturar %1 (line: %2): nothing to search (no HTTP answer and no esperar "
                      "before), script aborted."),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "capturar %1 (line: %2): nothing found in the text that begins \"%3\", script aborted."),
    QT_TRANSLATE_NOOP("EngineText", "capturarjson %1 (line: %2): %3, script aborted."),
    // What a run notes as its failure (the desktop's notice, the records).
    QT_TRANSLATE_NOOP("EngineText", "connection to %1 failed: %2"),
    QT_TRANSLATE_NOOP("EngineText", "GET failed: %1"),
    QT_TRANSLATE_NOOP("EngineText", "POST failed: %1"),
    QT_TRANSLATE_NOOP("EngineText", "exec on line %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "could not start %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "not found on PATH"),
    QT_TRANSLATE_NOOP("EngineText", "nothing to start"),
    QT_TRANSLATE_NOOP("EngineText", "the program was asked to end"),
    QT_TRANSLATE_NOOP("EngineText", "recovered after %1 s"),
    QT_TRANSLATE_NOOP("EngineText", "still down"),
    // Consoles: connections, telnet, serial lines.
    QT_TRANSLATE_NOOP("EngineText", "Cannot connect to %1 port %2: %3"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot connect to %1 port %2: no answer within %3."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot resolve host name \"%1\"."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot resolve host name \"%1\": %2"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot resolve host name \"%1\": no answer within %2."),
    QT_TRANSLATE_NOOP("EngineText", "Host name is empty."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot create a socket: %1"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot open the console: no answer within %1."),
    QT_TRANSLATE_NOOP("EngineText", "The connection failed."),
    QT_TRANSLATE_NOOP("EngineText", "The connection broke."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot write to the connection: %1"),
    QT_TRANSLATE_NOOP("EngineText",
                      "Cannot write to the connection: the peer has taken nothing for %1."),
    QT_TRANSLATE_NOOP("EngineText", "Invalid port %1."),
    QT_TRANSLATE_NOOP("EngineText", "%1 is not available."),
    QT_TRANSLATE_NOOP("EngineText",
                      "A password in the console address is not accepted: give it with sshpass."),
    QT_TRANSLATE_NOOP("EngineText",
                      "Invalid port %1 in the console address: give a number from 1 to 65535."),
    QT_TRANSLATE_NOOP("EngineText", "No host in the console address."),
    QT_TRANSLATE_NOOP("EngineText", "Invalid host %1 in the console address."),
    QT_TRANSLATE_NOOP("EngineText", "Unexpected text %1 after the host in the console address."),
    QT_TRANSLATE_NOOP("EngineText", "No device path in the console address."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot open the serial device %1: %2."),
    QT_TRANSLATE_NOOP("EngineText", "The serial device %1 is no character device: it is %2."),
    QT_TRANSLATE_NOOP("EngineText",
                      "The serial device %1 is in use: another program has locked it."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot lock the serial device %1: %2."),
    QT_TRANSLATE_NOOP("EngineText", "The device %1 is no serial line: %2."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot set up the serial device %1: %2."),
    QT_TRANSLATE_NOOP("EngineText", "Unsupported baud rate \"%1\" for %2: use one of %3."),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "The serial device %1 is in use: the lock file %2 names the running process %3."),
    QT_TRANSLATE_NOOP("EngineText",
                      "The serial device %1 is locked by %2, which names no process: remove it if "
                      "no program uses the device."),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "The serial device %1 is in use: another program took %2 at the same moment."),
    // SSH.
    QT_TRANSLATE_NOOP("EngineText",
                      "The SSH host key of %1 is unknown: it is not pinned with sshpin and not in "
                      "%2. No credential was sent. If the key (%3) is the device's own, this "
                      "script line accepts it: sshpin %4"),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "The SSH host key of %1 has CHANGED: %2 holds another key for it. The device may have been "
        "reset, or someone may be listening in. No credential was sent. If the key (%3) is the "
        "device's own, this script line accepts it: sshpin %4"),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "The SSH host key of %1 does not match the sshpin of the script. The device may have been "
        "reset, or someone may be listening in. No credential was sent. If the key (%2) is the "
        "device's own, this script line accepts it: sshpin %3"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot start an SSH session: out of memory."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot set up the SSH session for %1: %2"),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "The SSH server %1 and this program have no algorithm in common, even with sshlegacy: %2"),
    QT_TRANSLATE_NOOP("EngineText",
                      "The SSH server %1 and this program have no algorithm in common: %2 "
                      "sshlegacy may help: it also offers the older algorithms of old devices."),
    QT_TRANSLATE_NOOP("EngineText", "SSH connection to %1 failed: %2"),
    QT_TRANSLATE_NOOP("EngineText", "The SSH server %1 showed no host key."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot read the host key of the SSH server %1."),
    QT_TRANSLATE_NOOP("EngineText", "SSH login as \"%1\" on %2 failed: %3"),
    QT_TRANSLATE_NOOP("EngineText", "SSH login as \"%1\" on %2 refused: %3"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot read the SSH key file %1: it %2."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot read the SSH key file %1: there is no such file."),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "Cannot read the SSH key file %1: it is not a private key this program can use."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot open an SSH channel to %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "The SSH server %1 opened no session: %2"),
    QT_TRANSLATE_NOOP("EngineText", "The SSH server %1 refused a pseudo-terminal: %2"),
    QT_TRANSLATE_NOOP("EngineText", "The SSH server %1 refused a shell: %2"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot start the SSH console: no event descriptor left."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot check the host key of the SSH server %1: %2."),
    QT_TRANSLATE_NOOP("EngineText",
                      "Invalid sshpin \"%1\": write SHA256: and the 43 characters that ssh-keygen "
                      "-l or vintalo_router --pin print."),
    QT_TRANSLATE_NOOP("EngineText",
                      "sshpin names no key: write SHA256: and the 43 characters that ssh-keygen -l "
                      "or vintalo_router --pin print."),
    QT_TRANSLATE_NOOP("EngineText", "No user name for the SSH login: write ssh://USER@HOST."),
    // HTTP.
    QT_TRANSLATE_NOOP("EngineText", "HTTP %1"),
    QT_TRANSLATE_NOOP("EngineText", "HTTP %1: authentication refused"),
    QT_TRANSLATE_NOOP("EngineText", "HTTP %1: authentication refused: %2"),
    QT_TRANSLATE_NOOP("EngineText", "the server calls its own nonce stale"),
    QT_TRANSLATE_NOOP("EngineText", "HTTP %1 redirect without a location"),
    QT_TRANSLATE_NOOP("EngineText", "Read timed out after %1 ms"),
    QT_TRANSLATE_NOOP("EngineText", "Request not complete after %1 ms"),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "Answer refused: a header line longer than %1 bytes, the most the HTTP library takes"),
    QT_TRANSLATE_NOOP("EngineText", "Redirect from https to an insecure URL refused: %1"),
    QT_TRANSLATE_NOOP("EngineText", "The pinned key is not in the form sha256//BASE64"),
    QT_TRANSLATE_NOOP("EngineText", "Certificate of %1 not trusted: %2"),
    QT_TRANSLATE_NOOP("EngineText",
                      "Certificate of %1 not trusted: %2; if it is the router's own (subject %3, "
                      "valid from %4 to %5), the script line \"httppin %6\" accepts it"),
    QT_TRANSLATE_NOOP("EngineText",
                      "Certificate of %1 not trusted: %2; its key could not be read: %3"),
    QT_TRANSLATE_NOOP("EngineText", "No certificate within %1 ms"),
    QT_TRANSLATE_NOOP("EngineText", "The server presented no certificate"),
    QT_TRANSLATE_NOOP("EngineText",
                      "Invalid URL: a host holds only letters, digits, \"-\", \".\" and \"_\", or "
                      "an IPv6 address in brackets"),
    QT_TRANSLATE_NOOP("EngineText", "Invalid URL: %1"),
    QT_TRANSLATE_NOOP("EngineText", "Invalid URL: no host"),
    QT_TRANSLATE_NOOP("EngineText", "Unsupported URL scheme: %1"),
    QT_TRANSLATE_NOOP("EngineText", "A relative URL needs a previous request to resolve against"),
    QT_TRANSLATE_NOOP("EngineText", "Out of memory"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot start the HTTP library"),
    QT_TRANSLATE_NOOP("EngineText", "Could not resolve host: %1"),
    QT_TRANSLATE_NOOP("EngineText", "Failed to connect to %1 port %2 after %3 ms: %4"),
    QT_TRANSLATE_NOOP("EngineText", "Couldn't connect to server"),
    QT_TRANSLATE_NOOP("EngineText", "Empty reply from server"),
    QT_TRANSLATE_NOOP("EngineText", "Recv failure: %1"),
    QT_TRANSLATE_NOOP("EngineText", "Send failure: %1"),
    QT_TRANSLATE_NOOP("EngineText", "Timeout was reached"),
    QT_TRANSLATE_NOOP("EngineText", "Could not connect to server"),
    // Script lines that cannot work.
    QT_TRANSLATE_NOOP("EngineText", "Cannot open file \"%1\". It %2."),
    QT_TRANSLATE_NOOP("EngineText", "Cannot open file \"%1\". %2"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot read file \"%1\". %2"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot read file \"%1\". Line %2 is longer than %3"),
    QT_TRANSLATE_NOOP("EngineText", "is not a regular file"),
    QT_TRANSLATE_NOOP("EngineText", "is a symbolic link, not a regular file"),
    QT_TRANSLATE_NOOP("EngineText", "cannot be read: %1"),
    QT_TRANSLATE_NOOP("EngineText", "is too large to read (over %1)"),
    QT_TRANSLATE_NOOP("EngineText",
                      "capturar: \"%1\" is no name for a value: a letter or _, then up to 63 "
                      "letters, digits and _"),
    QT_TRANSLATE_NOOP("EngineText", "capturar %1: no regular expression after the name"),
    QT_TRANSLATE_NOOP("EngineText",
                      "capturarjson on line %1: \"%2\" is no name for a value: a letter or _, then "
                      "up to 63 letters, digits and _"),
    QT_TRANSLATE_NOOP("EngineText",
                      "capturarjson %1 on line %2: the path \"%3\" cannot be read: %4"),
    QT_TRANSLATE_NOOP("EngineText",
                      "calcular on line %1: \"%2\" is no name for a value: a letter or _, then up "
                      "to 63 letters, digits and _"),
    QT_TRANSLATE_NOOP("EngineText", "calcular %1 on line %2: %3"),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "calcular %1 on line %2: the value has %3 bytes, more than the 64 KiB a value may have"),
    QT_TRANSLATE_NOOP("EngineText",
                      "executar on line %1: \"%2\" is no name for a value: a letter or _, then up "
                      "to 63 letters, digits and _"),
    QT_TRANSLATE_NOOP("EngineText", "executar %1 on line %2: no command line after the name"),
    QT_TRANSLATE_NOOP("EngineText", "executar %1 on line %2: %3"),
    QT_TRANSLATE_NOOP("EngineText", "%1 ended with exit status %2"),
    QT_TRANSLATE_NOOP("EngineText", "%1 was ended by signal %2"),
    QT_TRANSLATE_NOOP("EngineText", "%1 was ended by signal %2 (%3)"),
    QT_TRANSLATE_NOOP("EngineText", "%1 did not end within %2 s: %3"),
    QT_TRANSLATE_NOOP("EngineText", "%1 wrote more than %2 KiB to its standard output: %3"),
    QT_TRANSLATE_NOOP("EngineText", "%1 wrote more than the 64 KiB a value may have"),
    QT_TRANSLATE_NOOP("EngineText", "ended (SIGTERM)"),
    QT_TRANSLATE_NOOP("EngineText", "killed (SIGKILL) after %1 s more"),
    QT_TRANSLATE_NOOP("EngineText", "no command"),
    QT_TRANSLATE_NOOP("EngineText", "httpheader: \"%1\" is no header name: give NAME: VALUE"),
    QT_TRANSLATE_NOOP("EngineText",
                      "httpheader: the header %1 is refused: the program sets it itself (for "
                      "Authorization, use httpuser and httppass)"),
    QT_TRANSLATE_NOOP("EngineText", "httpheader %1: the value must be one line"),
    QT_TRANSLATE_NOOP("EngineText", "httpjson: not JSON: %1"),
    QT_TRANSLATE_NOOP("EngineText", "httpxml on line %1: not well-formed XML: %2"),
    QT_TRANSLATE_NOOP("EngineText", "the value of ${%1} is longer than 64 KiB"),
    QT_TRANSLATE_NOOP("EngineText", "${%1}: %2"),
    QT_TRANSLATE_NOOP("EngineText", "the regular expression does not compile: %1 at offset %2"),
    QT_TRANSLATE_NOOP("EngineText", "out of memory for the regular expression"),
    QT_TRANSLATE_NOOP("EngineText", "the regular expression failed: %1"),
    // Calculations.
    QT_TRANSLATE_NOOP("EngineText", "%1 at character %2 of the expression"),
    QT_TRANSLATE_NOOP("EngineText", "no expression"),
    QT_TRANSLATE_NOOP("EngineText", "found %1 where \"+\" or the end of the expression should be"),
    QT_TRANSLATE_NOOP("EngineText", "the expression ends where a value should be"),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "found %1 where a value should be: quoted text, a number, ${NAME} or a function call"),
    QT_TRANSLATE_NOOP("EngineText",
                      "\"$\" without a reference: ${ then a NAME of letters, digits, _-.: and }"),
    QT_TRANSLATE_NOOP("EngineText", "quoted text not closed"),
    QT_TRANSLATE_NOOP("EngineText", "unknown escape in quoted text: only \\\" and \\\\"),
    QT_TRANSLATE_NOOP("EngineText", "unknown function %1"),
    QT_TRANSLATE_NOOP("EngineText", "%1 is no value: write text in double quotes"),
    QT_TRANSLATE_NOOP("EngineText", "%1 without \"(\" after it"),
    QT_TRANSLATE_NOOP("EngineText", "functions nested more than %1 deep"),
    QT_TRANSLATE_NOOP("EngineText", "found %1 where \"+\", \",\" or \")\" should be"),
    QT_TRANSLATE_NOOP("EngineText", "the expression is longer than 64 KiB"),
    QT_TRANSLATE_NOOP("EngineText", "the end of the expression"),
    QT_TRANSLATE_NOOP("EngineText", "${%1} names no value"),
    QT_TRANSLATE_NOOP("EngineText", "an odd number of hexadecimal digits"),
    QT_TRANSLATE_NOOP("EngineText", "a byte that is no hexadecimal digit (0-9, a-f, A-F)"),
    QT_TRANSLATE_NOOP("EngineText", "no base64 text (A-Z, a-z, 0-9, + and /, then = to fill)"),
    QT_TRANSLATE_NOOP("EngineText", "the value is no UTF-8 text"),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "more than 64 MiB of values computed in all, the bound of a calculation's time"),
    // The JSON of an answer.
    QT_TRANSLATE_NOOP("EngineText", "the answer is empty"),
    QT_TRANSLATE_NOOP("EngineText", "the answer is not JSON: %1"),
    QT_TRANSLATE_NOOP("EngineText", "%1, it begins \"%2\""),
    QT_TRANSLATE_NOOP("EngineText", "%1 is missing: %2"),
    QT_TRANSLATE_NOOP("EngineText", "%1 is %2, not an array"),
    QT_TRANSLATE_NOOP("EngineText", "%1 is %2, not an object"),
    QT_TRANSLATE_NOOP("EngineText", "%1 is %2, not a string, number or boolean"),
    QT_TRANSLATE_NOOP("EngineText", "%1 holds no element"),
    QT_TRANSLATE_NOOP("EngineText", "%1 holds 1 element"),
    QT_TRANSLATE_NOOP("EngineText", "%1 holds %2 elements"),
    QT_TRANSLATE_NOOP("EngineText", "%1 holds no member"),
    QT_TRANSLATE_NOOP("EngineText", "%1 holds the member %2"),
    QT_TRANSLATE_NOOP("EngineText", "%1 holds the members %2"),
    QT_TRANSLATE_NOOP("EngineText", "no HTTP answer before it in this run"),
    QT_TRANSLATE_NOOP("EngineText", "a string"),
    QT_TRANSLATE_NOOP("EngineText", "a boolean"),
    QT_TRANSLATE_NOOP("EngineText", "a number"),
    QT_TRANSLATE_NOOP("EngineText", "an object of 1 member"),
    QT_TRANSLATE_NOOP("EngineText", "an object of %1 members"),
    QT_TRANSLATE_NOOP("EngineText", "an array of 1 element"),
    QT_TRANSLATE_NOOP("EngineText", "an array of %1 elements"),
    // Secrets and files.
    QT_TRANSLATE_NOOP("EngineText", "the Secret Service: no session bus is there"),
    QT_TRANSLATE_NOOP("EngineText", "the Secret Service: %1 cancelled"),
    QT_TRANSLATE_NOOP(
        "EngineText",
        "the Secret Service holds %1 in a locked keyring: unlock it (log in to the desktop)"),
    QT_TRANSLATE_NOOP("EngineText", "the secret %1 is longer than 64 KiB"),
    QT_TRANSLATE_NOOP("EngineText", "the secret %1 in %2 is longer than 64 KiB"),
    QT_TRANSLATE_NOOP("EngineText", "cannot read %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot create %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot write %1"),
    QT_TRANSLATE_NOOP("EngineText", "cannot write %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot write beside %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot write beside %1: no free name for a new file"),
    QT_TRANSLATE_NOOP("EngineText", "cannot replace %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot remove %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot open %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot make %1 private: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot lock %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot lock %1: another process holds it"),
    // The system's own words.
    QT_TRANSLATE_NOOP("EngineText", "Connection refused"),
    QT_TRANSLATE_NOOP("EngineText", "Connection timed out"),
    QT_TRANSLATE_NOOP("EngineText", "Connection reset by peer"),
    QT_TRANSLATE_NOOP("EngineText", "No route to host"),
    QT_TRANSLATE_NOOP("EngineText", "Network is unreachable"),
    QT_TRANSLATE_NOOP("EngineText", "Broken pipe"),
    QT_TRANSLATE_NOOP("EngineText", "No such file or directory"),
    QT_TRANSLATE_NOOP("EngineText", "Permission denied"),
    QT_TRANSLATE_NOOP("EngineText", "Is a directory"),
    QT_TRANSLATE_NOOP("EngineText", "Not a directory"),
    QT_TRANSLATE_NOOP("EngineText", "Device or resource busy"),
    QT_TRANSLATE_NOOP("EngineText", "No such device"),
    QT_TRANSLATE_NOOP("EngineText", "Input/output error"),
    QT_TRANSLATE_NOOP("EngineText", "Operation not permitted"),
    QT_TRANSLATE_NOOP("EngineText", "Too many open files"),
    QT_TRANSLATE_NOOP("EngineText", "No space left on device"),
    QT_TRANSLATE_NOOP("EngineText", "Read-only file system"),
    QT_TRANSLATE_NOOP("EngineText", "Inappropriate ioctl for device"),
    QT_TRANSLATE_NOOP("EngineText", "Exec format error"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot assign requested address"),
    QT_TRANSLATE_NOOP("EngineText", "Name or service not known"),
    QT_TRANSLATE_NOOP("EngineText", "Temporary failure in name resolution"),
    QT_TRANSLATE_NOOP("EngineText", "No address associated with hostname"),
    // Watch mode's probes.
    QT_TRANSLATE_NOOP("EngineText", "no answer within %1"),
    QT_TRANSLATE_NOOP("EngineText", "answered %1"),
    QT_TRANSLATE_NOOP("EngineText",
                      "answered %1 (a redirect, as a captive portal or a router's own page gives)"),
    QT_TRANSLATE_NOOP("EngineText", "no address for \"%1\": %2"),
    QT_TRANSLATE_NOOP("EngineText", "the previous look-up of \"%1\" has not ended yet"),
    QT_TRANSLATE_NOOP("EngineText", "cannot start a look-up: %1"),
    QT_TRANSLATE_NOOP("EngineText", "no answer for \"%1\" within %2"),
};

// Texts the engine writes only inside the texts above, and that would describe too much
// of a whole text: an SSH peer ("192.0.2.1 port 22").
const char* const kEngineParts[] = {
    QT_TRANSLATE_NOOP("EngineText", "%1 port %2"),
};

// Deeper parts are shown as they are.
constexpr int kMaxDepth = 4;

// A known text cut at its parts: literals[i] comes before part i, the last literal after
// the last part.
struct KnownText {
    const char* source;
    std::vector<std::string> literals;
    std::vector<int> parts;        // 1 for %1, ...
    std::vector<bool> quoted;      // the part stands in double quotes
    std::size_t literalBytes = 0;  // how much of a text it pins down
    bool partOnly = false;         // describes a part of a text, never a whole one
};

KnownText cutAtParts(const char* source) {
    KnownText known{source, {std::string()}, {}, {}};
    const std::string_view text(source);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            known.parts.push_back(text[i + 1] - '0');
            known.quoted.push_back(i > 0 && text[i - 1] == '"');
            known.literals.emplace_back();
            ++i;
        } else {
            known.literals.back() += text[i];
            ++known.literalBytes;
        }
    }
    return known;
}

const std::vector<KnownText>& knownTexts() {
    static const std::vector<KnownText> known = [] {
        std::vector<KnownText> cut;
        for (const char* source : kEngineTexts) {
            cut.push_back(cutAtParts(source));
        }
        for (const char* source : kEngineParts) {
            cut.push_back(cutAtParts(source));
            cut.back().partOnly = true;
        }
        return cut;
    }();
    return known;
}

// The parts of `text` when `known` describes it whole: each literal found in turn, the
// last one at the very end.
bool matches(const KnownText& known, std::string_view text, std::vector<std::string>& parts) {
    const std::string& first = known.literals.front();
    if (text.substr(0, first.size()) != first) {
        return false;
    }
    if (known.parts.empty()) {
        return text.size() == first.size();
    }
    parts.clear();
    std::size_t at = first.size();
    for (std::size_t i = 0; i < known.parts.size(); ++i) {
        const std::string& next = known.literals[i + 1];
        std::size_t end = 0;
        if (i + 1 == known.parts.size()) {
            if (text.size() < at + next.size() || text.substr(text.size() - next.size()) != next) {
                return false;
            }
            end = text.size() - next.size();
        } else {
            end = text.find(next, at);
            if (end == std::string_view::npos) {
                return false;
            }
        }
        parts.emplace_back(text.substr(at, end - at));
        at = end + next.size();
    }
    return true;
}

QString worded(std::string_view text, int depth) {
    const KnownText* best = nullptr;
    std::vector<std::string> bestParts;
    std::vector<std::string> parts;
    if (depth < kMaxDepth) {
        for (const KnownText& known : knownTexts()) {
            if ((depth > 0 || !known.partOnly) &&
                (best == nullptr || known.literalBytes > best->literalBytes) &&
                matches(known, text, parts)) {
                best = &known;
                bestParts = parts;
            }
        }
    }
    if (best == nullptr) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    std::vector<QString> shown(10);
    for (std::size_t i = 0; i < best->parts.size(); ++i) {
        shown[static_cast<std::size_t>(best->parts[i])] = best->quoted[i]
                                                              ? QString::fromStdString(bestParts[i])
                                                              : worded(bestParts[i], depth + 1);
    }
    // One pass, so that a part holding "%1" is never filled in again.
    const QString pattern = QCoreApplication::translate(kEngineTextContext, best->source);
    QString result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern[i + 1] >= QLatin1Char('1') &&
            pattern[i + 1] <= QLatin1Char('9')) {
            result += shown[static_cast<std::size_t>(pattern[i + 1].unicode() - '0')];
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

QString desktopWording(const std::string& text) {
    return worded(text, 0);
}

const std::vector<const char*>& engineTexts() {
    static const std::vector<const char*> texts = [] {
        std::vector<const char*> all(std::begin(kEngineTexts), std::end(kEngineTexts));
        all.insert(all.end(), std::begin(kEngineParts), std::end(kEngineParts));
        return all;
    }();
    return texts;
}

}  // namespace vintalo
