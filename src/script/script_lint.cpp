#include "script/script_lint.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>

#include "common/ascii.h"
#include "http/http_url.h"
#include "http/tls_policy.h"
#include "net/console_address.h"
#include "net/console_scheme.h"
#include "script/argument_mask.h"
#include "script/console_schemes.h"
#include "script/script_file.h"
#include "script/script_line.h"
#include "script/script_number.h"
#include "script/substitution.h"
#include "ssh/ssh_host_key.h"

namespace vintalo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// At most one letter inserted, removed or changed.
bool withinOneEdit(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (b.size() - a.size() > 1) {
        return false;
    }
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) {
        ++i;
    }
    if (a.size() == b.size()) {
        return i == a.size() || a.substr(i + 1) == b.substr(i + 1);
    }
    return a.substr(i) == b.substr(i + 1);
}

// "0" in any of the number's spellings, which reads as 0 for a reason.
bool spellsZero(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return false;
    }
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    std::string_view digits = text.substr(i);
    for (std::string_view prefix : {"$", "x", "X", "0x", "0X"}) {
        if (digits.size() > prefix.size() && digits.substr(0, prefix.size()) == prefix) {
            digits.remove_prefix(prefix.size());
            break;
        }
    }
    return !digits.empty() && digits.find_first_not_of('0') == std::string_view::npos;
}

// An address of the blocks set aside for documentation (RFC 5737, RFC 3849), such as the
// example script's placeholder 192.0.2.1: it never leads to a router.
bool isExampleAddress(std::string host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        const std::uint32_t network = ntohl(v4.s_addr) >> 8;
        return network == 0xC00002 || network == 0xC63364 || network == 0xCB0071;
    }
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && v6.s6_addr[0] == 0x20 &&
           v6.s6_addr[1] == 0x01 && v6.s6_addr[2] == 0x0d && v6.s6_addr[3] == 0xb8;
}

// A `${...}` in the argument: its value, and so what the line does with it, is known only
// when the script runs.
bool holdsValue(const std::string& argument) {
    return !findReferences(argument).empty();
}

// The argument without its `${...}`: what the file itself holds.
std::string withoutValues(const std::string& argument) {
    std::string text;
    std::size_t done = 0;
    for (const VariableReference& reference : findReferences(argument)) {
        text.append(argument, done, reference.begin - done);
        done = reference.end;
    }
    return text.append(argument, done);
}

}  // namespace

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

class ScriptLint::Lines {
  public:
    explicit Lines(std::ostream& out) : out_(out) {}

    void line(int number, const std::string& text) {
        const auto keyword = matchKeyword(text);
        if (!keyword) {
            ignoredLine(number, text);
            return;
        }
        const std::string argument = commandArgument(text);
        const std::string shown = maskedArgument(*keyword, argument, lastAwaited_);
        // A secret that the line names (${secret:...}) is not in the file: only what the
        // log would mask of the text around the values is.
        const std::string written = withoutValues(argument);
        if (firstSecretLine_ == 0 && shown != argument &&
            written.find_first_not_of(" \t") != std::string::npos &&
            maskedArgument(*keyword, written, lastAwaited_) != written) {
            firstSecretLine_ = number;
        }
        out_ << "  line " << number << ": " << keywordName(*keyword);
        if (*keyword != Keyword::Disconectar) {
            out_ << " " << inQuotes(shown);
        }
        out_ << "\n";
        commandLine(number, *keyword, argument);
    }

    void warn(const std::string& text) { warnings_.push_back(text); }
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The first line that the log masks: a password, or what is sent at a password prompt;
    // 0 when none is.
    int firstSecretLine() const { return firstSecretLine_; }
    const VariableCheck& variables() const { return variables_; }

  private:
    void warnAt(int number, const std::string& text) {
        warn("line " + std::to_string(number) + ": " + text);
    }

    void ignoredLine(int number, const std::string& text) {
        const std::size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos) {
            return;
        }
        if (start > 0) {
            if (const auto keyword = matchKeyword(std::string_view(text).substr(start))) {
                warnAt(number, inQuotes(keywordName(*keyword)) +
                                   " after leading blanks: the line is ignored as a comment");
            }
            return;
        }
        std::size_t end = 0;
        while (end < text.size() && !isBlank(text[end])) {
            ++end;
        }
        const std::string word = lowerAscii(std::string_view(text).substr(0, end));
        for (Keyword keyword : allKeywords()) {
            if (word == keywordName(keyword)) {
                warnAt(number, inQuotes(word) + " without a blank after it: the line is ignored");
                return;
            }
            if (withinOneEdit(word, keywordName(keyword))) {
                warnAt(number, inQuotes(std::string_view(text).substr(0, end)) +
                                   " is one letter away from " + inQuotes(keywordName(keyword)) +
                                   ": the line is ignored");
                return;
            }
        }
    }

    void commandLine(int number, Keyword keyword, const std::string& argument) {
        const std::string name(keywordName(keyword));
        variables_.line(number, keyword, argument);
        if (keywordFacts(keyword).needsArgument &&
            argument.find_first_not_of(' ') == std::string::npos) {
            warnAt(number, name + " without an argument");
        }
        switch (keyword) {
            case Keyword::Conectar:
                connected_ = true;
                disconnectedLine_ = 0;
                checkConsoleAddress(number, argument);
                break;
            case Keyword::SshPin:
                if (holdsValue(argument)) {
                    break;
                }
                try {
                    parseSshPins(argument);
                } catch (const std::exception& e) {
                    warnAt(number, std::string(e.what()) +
                                       ": every SSH connection after it "
                                       "will fail");
                }
                break;
            case Keyword::SshLegacy:
                warnAt(number,
                       "sshlegacy also offers the weak algorithms of old devices (SHA-1 key "
                       "exchange, ssh-rsa host keys, CBC ciphers): keep it only for a device "
                       "that needs them");
                break;
            case Keyword::Disconectar:
                connected_ = false;
                disconnectedLine_ = number;
                break;
            case Keyword::Esperar:
            case Keyword::Enviar:
                if (!connected_ && disconnectedLine_ > 0) {
                    warnAt(number, name + " after the disconectar of line " +
                                       std::to_string(disconnectedLine_) +
                                       " with no conectar since: no connection is open");
                } else if (!connected_) {
                    warnAt(number, name + " before any conectar");
                }
                if (keyword == Keyword::Esperar) {
                    lastAwaited_ = argument;
                }
                break;
            case Keyword::Pausa:
                if (!holdsValue(argument) && readScriptNumber(argument) == 0 &&
                    !spellsZero(argument)) {
                    warnAt(number,
                           "pausa " + inQuotes(argument) + " is no whole number: it pauses 0 s");
                }
                break;
            case Keyword::HttpPin:
                if (!argument.empty() && !holdsValue(argument) && !isPinList(argument)) {
                    warnAt(number, "httppin " + inQuotes(argument) +
                                       " is not in the form sha256//BASE64 (44 characters, "
                                       "several separated by \";\"): every https request "
                                       "after it will fail");
                }
                break;
            case Keyword::PostVar:
                ++fields_;
                break;
            case Keyword::HttpJson:
                jsonLine_ = number;
                break;
            case Keyword::HttpXml:
                xmlLine_ = number;
                break;
            case Keyword::HttpPost:
                bodyKinds(number);
                fields_ = 0;
                jsonLine_ = 0;
                xmlLine_ = 0;
                checkUrl(number, argument);
                break;
            case Keyword::HttpGet:
                checkUrl(number, argument);
                break;
            default:
                break;
        }
    }

    // The body of a POST is the JSON or the XML given last, else the form fields: a warning
    // for what is given and not sent.
    void bodyKinds(int number) {
        const bool json = jsonLine_ > 0;
        const bool xml = xmlLine_ > 0;
        if (fields_ == 0 && !json && !xml) {
            warnAt(number, "httppost with no postvar before it");
        }
        if (json && xml) {
            warnAt(number, xmlLine_ > jsonLine_
                               ? "httppost sends the XML of httpxml on line " +
                                     std::to_string(xmlLine_) + ": the JSON of httpjson on line " +
                                     std::to_string(jsonLine_) + " is not sent"
                               : "httppost sends the JSON of httpjson on line " +
                                     std::to_string(jsonLine_) + ": the XML of httpxml on line " +
                                     std::to_string(xmlLine_) + " is not sent");
        }
        if (fields_ > 0 && (json || xml)) {
            warnAt(number, json && jsonLine_ > xmlLine_
                               ? "httppost sends the JSON of httpjson: the postvar fields "
                                 "before it are not sent"
                               : "httppost sends the XML of httpxml: the postvar fields "
                                 "before it are not sent");
        }
    }

    void checkConsoleAddress(int number, const std::string& argument) {
        if (holdsValue(argument)) {
            return;
        }
        try {
            const ConsoleAddress address = parseConsoleAddress(argument, consoleSchemes());
            if (address.scheme->form == AddressForm::Host) {
                warnOfExampleAddress(number, address.host);
            }
            if (address.scheme->addressWarnings != nullptr) {
                for (const std::string& warning : address.scheme->addressWarnings(address)) {
                    warnAt(number, warning);
                }
            }
        } catch (const std::exception& e) {
            warnAt(number, "conectar " + inQuotes(maskedArgument(Keyword::Conectar, argument, "")) +
                               " will fail: " + e.what());
        }
    }

    void checkUrl(int number, const std::string& written) {
        // A URL that begins with a value is known only when the script runs; elsewhere a
        // value stands for a harmless "x".
        if (const auto references = findReferences(written);
            !references.empty() && references.front().begin == 0) {
            return;
        }
        const std::string url = substitute(written, ArgumentSubstitution::Url,
                                           [](const std::string&) { return std::string("x"); });
        try {
            const HttpTarget target = resolveHttpUrl(url, previousUrl_);
            previousUrl_ = target.url;
            if (url.find(target.host) != std::string::npos) {
                warnOfExampleAddress(number, target.host);
            }
        } catch (const std::exception& e) {
            warnAt(number, "the URL " + inQuotes(maskedArgument(Keyword::HttpGet, written, "")) +
                               " will fail: " + e.what());
        }
    }

    void warnOfExampleAddress(int number, const std::string& host) {
        if (isExampleAddress(host)) {
            warnAt(number, host +
                               " is an example address, set aside for documentation, that "
                               "leads to no router: put your router's address in its place");
        }
    }

    std::ostream& out_;
    std::vector<std::string> warnings_;
    bool connected_ = false;
    int disconnectedLine_ = 0;
    int firstSecretLine_ = 0;
    int fields_ = 0;
    // The lines of the httpjson and httpxml since the last httppost; 0 when none.
    int jsonLine_ = 0;
    int xmlLine_ = 0;
    std::string previousUrl_;
    std::string lastAwaited_;
    VariableCheck variables_;
};

ScriptLint::ScriptLint(std::ostream& out) : lines_(std::make_unique<Lines>(out)) {}

ScriptLint::~ScriptLint() = default;

void ScriptLint::line(int number, const std::string& text) {
    lines_->line(number, text);
}

void ScriptLint::warn(const std::string& text) {
    lines_->warn(text);
}

const std::vector<std::string>& ScriptLint::warnings() const {
    return lines_->warnings();
}

int ScriptLint::firstSecretLine() const {
    return lines_->firstSecretLine();
}

const VariableCheck& ScriptLint::variables() const {
    return lines_->variables();
}

std::vector<std::string> scriptWarnings(const std::string& path,
                                        const std::vector<std::string>& preset) {
    // The listing goes nowhere: only the warnings are wanted.
    std::ostream nowhere(nullptr);
    ScriptLint lint(nowhere);
    try {
        ScriptFile file(path);
        for (int number = 1; !file.atEnd(); ++number) {
            lint.line(number, file.readLine());
        }
    } catch (const std::exception&) {
        // Read again by the run, which stops at the line that cannot be read.
    }
    VariableCheck values = lint.variables();
    for (const std::string& name : preset) {
        values.presetBeforeLine1(name);
    }
    for (const std::string& warning : values.warnings()) {
        lint.warn(warning);
    }
    return lint.warnings();
}

}  // namespace vintalo
