#include "script/variable_check.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>

#include "common/environment_file.h"
#include "common/json_text.h"
#include "common/xml_text.h"
#include "script/bounded_regex.h"
#include "script/calculation_reader.h"
#include "script/header_argument.h"
#include "script/json_path.h"
#include "script/script_variables.h"
#include "script/substitution.h"
#include "script/xml_check.h"
#include "secrets/secret_store.h"

namespace vintalo {

namespace {

// Every reference stands for a harmless "x", so that what is checked is the text around.
std::optional<std::string> placeholder(const std::string&) {
    return std::string("x");
}

std::string referenceText(const std::string& name) {
    return "${" + name + "}";
}

bool setHere(const std::string& variable) {
    return !variable.empty() && std::getenv(variable.c_str()) != nullptr;
}

// What the check says of a secret the run would look up: a warning, or nothing when the
// store holds it or cannot tell.
std::optional<std::string> secretWarning(SecretStore& secrets, const std::string& name) {
    try {
        if (secrets.holds(name, {}) == false) {
            return "is not in " + secrets.description() +
                   ": the run stops at this line (store it with: vintalo_router --secret " + name +
                   ")";
        }
    } catch (const SecretStoreError& e) {
        return std::string("cannot be looked up (") + e.what() + "): the run stops at this line";
    }
    return std::nullopt;
}

}  // namespace

void VariableCheck::warnAt(int number, const std::string& text) {
    lineWarnings_.emplace_back(number, "line " + std::to_string(number) + ": " + text);
}

void VariableCheck::line(int number, Keyword keyword, const std::string& argument) {
    // The NAME of a capture or a calculation is no use; only what follows may hold
    // references.
    std::string used = argument;
    if (keywordFacts(keyword).setsValue) {
        const std::size_t blank = argument.find(' ');
        used = blank == std::string::npos ? "" : argument.substr(blank + 1);
    }
    for (const VariableReference& reference : findReferences(used)) {
        events_.push_back({number, keyword, false, reference.name});
    }
    switch (keyword) {
        case Keyword::Capturar:
            capturar(number, argument);
            break;
        case Keyword::HttpHeader:
            httpheader(number, argument);
            break;
        case Keyword::HttpJson:
            httpjson(number, argument);
            break;
        case Keyword::Calcular:
            calcular(number, argument);
            break;
        case Keyword::CapturarJson:
            capturarjson(number, argument);
            break;
        case Keyword::HttpXml:
            httpxml(number, argument);
            break;
        case Keyword::Executar:
            executar(number, argument);
            break;
        case Keyword::Esperar:
            answered_ = true;
            break;
        case Keyword::HttpGet:
        case Keyword::HttpPost:
            answered_ = true;
            httpAnswered_ = true;
            break;
        default:
            break;
    }
}

void VariableCheck::capturar(int number, const std::string& argument) {
    const std::size_t blank = argument.find(' ');
    const std::string name = argument.substr(0, blank);
    const std::string pattern = blank == std::string::npos ? "" : argument.substr(blank + 1);
    if (!isCaptureName(name)) {
        warnAt(number, "capturar \"" + name +
                           "\" is no name for a value: a letter or _, then up to 63 letters, "
                           "digits and _");
    } else {
        events_.push_back({number, Keyword::Capturar, true, name});
    }
    if (pattern.empty()) {
        warnAt(number, "capturar without a regular expression after the name");
    } else {
        try {
            const BoundedRegex regex(
                substitute(pattern, ArgumentSubstitution::Plain,
                           [](const std::string& n) { return placeholder(n); }));
        } catch (const std::exception& e) {
            warnAt(number, "capturar " + name + ": " + e.what());
        }
    }
    if (!answered_) {
        warnAt(number,
               "capturar before any httpget, httppost or esperar: there is nothing to look at");
    }
}

bool VariableCheck::valueName(int number, Keyword keyword, const std::string& name) {
    if (!isCaptureName(name)) {
        warnAt(number, std::string(keywordName(keyword)) + " \"" + name +
                           "\" is no name for a value: a letter or _, then up to 63 letters, "
                           "digits and _");
        return false;
    }
    events_.push_back({number, keyword, true, name});
    return true;
}

void VariableCheck::calcular(int number, const std::string& argument) {
    const std::size_t blank = argument.find(' ');
    const std::string name = argument.substr(0, blank);
    const std::string expression = blank == std::string::npos ? "" : argument.substr(blank + 1);
    valueName(number, Keyword::Calcular, name);
    // Read, never computed: the check asks for no value.
    try {
        readCalculation(expression);
    } catch (const CalculationError& e) {
        warnAt(number, "calcular " + name + ": " + e.what() + ": the run will stop here");
    }
}

void VariableCheck::httpheader(int number, const std::string& argument) {
    const std::optional<HeaderArgument> header = readHeaderArgument(argument);
    if (!header) {
        warnAt(number, "httpheader without NAME: VALUE: the run will stop here");
    } else if (isRefusedHeader(header->name)) {
        warnAt(number, "httpheader " + header->name + " is refused: the run will stop here");
    }
}

void VariableCheck::httpjson(int number, const std::string& argument) {
    std::string outside = argument;
    for (const JsonStringSpan& span : jsonStringSpans(argument)) {
        std::fill(outside.begin() + static_cast<std::ptrdiff_t>(span.begin),
                  outside.begin() + static_cast<std::ptrdiff_t>(span.end), ' ');
    }
    if (!findReferences(outside).empty()) {
        warnAt(number,
               "httpjson holds a ${...} outside quotes: it stays as written and "
               "breaks the JSON; write \"${...}\"");
        return;
    }
    const std::string body =
        substituteJson(argument, [](const std::string& n) { return placeholder(n); });
    if (const std::optional<std::string> error = jsonTextError(body)) {
        warnAt(number, "httpjson is no JSON (" + *error + "): the run will stop here");
    }
}

void VariableCheck::capturarjson(int number, const std::string& argument) {
    const std::size_t blank = argument.find(' ');
    const std::string name = argument.substr(0, blank);
    const std::string path = blank == std::string::npos ? "" : argument.substr(blank + 1);
    valueName(number, Keyword::CapturarJson, name);
    // A value in the path is known only when the script runs; it stands for a name here.
    try {
        readJsonPath(substitute(path, ArgumentSubstitution::Plain,
                                [](const std::string& n) { return placeholder(n); }));
    } catch (const JsonPathError& e) {
        warnAt(number, "capturarjson " + name + ": the path cannot be read (" + e.what() +
                           "): the run will stop here");
    }
    if (!httpAnswered_) {
        warnAt(number,
               "capturarjson before any httpget or httppost: there is no answer to look at");
    }
}

void VariableCheck::httpxml(int number, const std::string& argument) {
    std::string outside = argument;
    for (const XmlValueSpan& span : xmlValueSpans(argument)) {
        std::fill(outside.begin() + static_cast<std::ptrdiff_t>(span.begin),
                  outside.begin() + static_cast<std::ptrdiff_t>(span.end), ' ');
    }
    if (!findReferences(outside).empty()) {
        warnAt(number,
               "httpxml holds a ${...} outside text and attribute values: it stays as "
               "written and breaks the XML");
        return;
    }
    const std::string body =
        substituteXml(argument, [](const std::string& n) { return placeholder(n); });
    if (const std::optional<std::string> error = xmlTextError(body)) {
        warnAt(number, "httpxml is no well-formed XML (" + *error + "): the run will stop here");
    }
}

void VariableCheck::executar(int number, const std::string& argument) {
    const std::size_t blank = argument.find(' ');
    const std::string name = argument.substr(0, blank);
    const std::string command = blank == std::string::npos ? "" : argument.substr(blank + 1);
    valueName(number, Keyword::Executar, name);
    if (command.find_first_not_of(" \t") == std::string::npos) {
        warnAt(number, "executar " + name + " without a command line after the name");
    }
}

std::vector<std::string> VariableCheck::listing() const {
    std::vector<std::string> lines;
    for (const Event& event : events_) {
        std::string text = "line " + std::to_string(event.line) + ": ";
        if (event.capture) {
            lines.push_back(text + std::string(keywordName(event.keyword)) + " " + event.name);
            continue;
        }
        text += std::string(keywordName(event.keyword)) + " uses " + referenceText(event.name);
        if (isReferenceOfKind(event.name, kEnvironmentPrefix)) {
            const std::string variable = event.name.substr(kEnvironmentPrefix.size());
            const std::string file = defaultEnvironmentFilePath();
            text += setHere(variable) ? " (from the environment; set here)"
                    : environmentFileSets(file, variable) == true
                        ? " (from the environment; not set here; set in " + file + ")"
                        : " (from the environment; not set here)";
        } else if (isReferenceOfKind(event.name, kSecretPrefix)) {
            text += " (from the secret store; not read by the check)";
        }
        lines.push_back(text);
    }
    return lines;
}

std::vector<std::string> VariableCheck::warnings(SecretStore* secrets) const {
    std::vector<std::pair<int, std::string>> found = lineWarnings_;
    std::map<std::string, std::optional<std::string>> secretWarnings;
    const std::string environmentFile = defaultEnvironmentFilePath();
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& use = events_[i];
        if (use.capture) {
            continue;
        }
        const std::string at = "line " + std::to_string(use.line) + ": ";
        if (isReferenceOfKind(use.name, kEnvironmentPrefix)) {
            const std::string variable = use.name.substr(kEnvironmentPrefix.size());
            if (!setHere(variable) && environmentFileSets(environmentFile, variable) != true) {
                found.emplace_back(use.line, at + referenceText(use.name) +
                                                 " is set neither here nor in " + environmentFile +
                                                 ": a run without it stops at this line");
            }
            continue;
        }
        if (isReferenceOfKind(use.name, kSecretPrefix)) {
            const std::string secret = use.name.substr(kSecretPrefix.size());
            if (!isSecretName(secret)) {
                found.emplace_back(use.line, at + referenceText(use.name) +
                                                 " is no secret name: the run stops at this line");
            } else if (secrets != nullptr) {
                auto known = secretWarnings.find(secret);
                if (known == secretWarnings.end()) {
                    known = secretWarnings.emplace(secret, secretWarning(*secrets, secret)).first;
                }
                if (known->second) {
                    found.emplace_back(use.line,
                                       at + referenceText(use.name) + " " + *known->second);
                }
            }
            continue;
        }
        if (preset_.count(use.name) > 0) {
            continue;
        }
        const auto captureOf = [&](const Event& event) {
            return event.capture && event.name == use.name;
        };
        const auto before = events_.begin() + static_cast<std::ptrdiff_t>(i);
        if (std::any_of(events_.begin(), before, captureOf)) {
            continue;
        }
        const auto later = std::find_if(before, events_.end(), captureOf);
        if (later != events_.end()) {
            found.emplace_back(
                use.line, at + referenceText(use.name) + " is used before its capture on line " +
                              std::to_string(later->line) + ": it stays as written here");
        } else {
            found.emplace_back(
                use.line, at + referenceText(use.name) + " names no capture: it stays as written");
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& warning : found) {
        texts.push_back(std::move(warning.second));
    }
    return texts;
}

}  // namespace vintalo
