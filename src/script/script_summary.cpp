#include "script/script_summary.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "common/ascii.h"
#include "net/console_address.h"
#include "net/console_scheme.h"
#include "script/console_schemes.h"
#include "script/script_file.h"
#include "script/script_line.h"

namespace vintalo {

namespace {

// Only so many lines are looked at, so that a huge file costs nothing noticeable.
constexpr int kMostLines = 1000;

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
        const std::string host =
            address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
        return name + " " + (address.user.empty() ? "" : address.user + "@") + host +
               (address.port != scheme.defaultPort ? ":" + std::to_string(address.port) : "");
    } catch (const std::exception&) {
        // Unusable (a password in it, say): the scheme alone, the text never.
        const std::size_t mark = argument.find("://");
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

// "http HOST" of an http or https URL; the user information and the path stay out.
std::string httpTarget(const std::string& url) {
    const std::size_t scheme = url.find("://");
    std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        rest = rest.substr(at + 1);
    }
    // A URL without a scheme is relative to the previous request: no new host.
    if (scheme == std::string::npos || rest.empty()) {
        return {};
    }
    const bool https = url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0;
    return (https ? "https " : "http ") + rest;
}

// The program of a command line, without its folder, after `keyword` ("exec", "executar"):
// its words may hold secrets.
std::string programTarget(const std::string& keyword, const std::string& commandLine) {
    const std::size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return {};
    }
    std::string program =
        commandLine.substr(start, commandLine.find_first_of(" \t", start) - start);
    program.erase(std::remove(program.begin(), program.end(), '"'), program.end());
    program.erase(std::remove(program.begin(), program.end(), '\''), program.end());
    // A leading assignment (PASS=x tool) is a secret's place, not a program.
    if (program.find('=') != std::string::npos) {
        return keyword;
    }
    const std::size_t slash = program.rfind('/');
    return keyword + " " + (slash == std::string::npos ? program : program.substr(slash + 1));
}

}  // namespace

std::optional<std::string> scriptTargets(const std::string& scriptPath, std::size_t most) {
    std::vector<std::string> targets;
    bool more = false;
    try {
        ScriptFile file(scriptPath);
        for (int count = 0; count < kMostLines && !file.atEnd(); ++count) {
            const std::string line = file.readLine();
            const std::optional<Keyword> keyword = matchKeyword(line);
            if (!keyword) {
                continue;
            }
            std::string target;
            switch (*keyword) {
                case Keyword::Conectar:
                    target = consoleTarget(commandArgument(line));
                    break;
                case Keyword::HttpGet:
                case Keyword::HttpPost:
                    target = httpTarget(commandArgument(line));
                    break;
                case Keyword::Exec:
                    target = programTarget("exec", commandArgument(line));
                    break;
                case Keyword::Executar: {
                    // After the NAME of the value it sets.
                    const std::string argument = commandArgument(line);
                    const NamedArgument parts = splitNamedArgument(argument);
                    if (parts.hasRest) {
                        target = programTarget("executar", std::string(parts.rest));
                    }
                    break;
                }
                default:
                    break;
            }
            if (target.empty() ||
                std::find(targets.begin(), targets.end(), target) != targets.end()) {
                continue;
            }
            if (targets.size() == most) {
                more = true;
                break;
            }
            targets.push_back(target);
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::string text;
    for (const std::string& target : targets) {
        text += (text.empty() ? "" : ", ") + target;
    }
    return more ? text + ", \u2026" : text;
}

}  // namespace vintalo
