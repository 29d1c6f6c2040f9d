/*
 * Records the captures and references of a script as events in line order, and turns them into a
 * listing and a list of warnings. `line()` scans an argument for references and stores each as a
 * use. `sets()` stores a capture. `warnAt()` adds a finished warning. `listing()` describes every
 * event, and for an environment reference says whether it is set in this process or in the default
 * environment file. `warnings()` checks each use against the environment, the secret store, the
 * preset names and the captures, then orders all warnings by line.
 */
#include "script/variable_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "files/environment_file.h"
#include "script/script_line.h"
#include "script/script_variables.h"
#include "script/substitution.h"
#include "secrets/secret_store.h"

namespace vintalo {

namespace {

std::string referenceText(const std::string& name) {
    return "${" + name + "}";
}

bool setHere(const std::string& variable) {
    // An empty name is never looked up. A variable counts as set here whenever it exists in this
    // process's environment, even with an empty value.
    return !variable.empty() && std::getenv(variable.c_str()) != nullptr;
}

// What the check says of a secret the run would look up: a warning, or nothing when the
// store holds it or cannot tell.
std::optional<std::string> secretWarning(SecretStore& secrets, const std::string& name) {
    // A store that throws does not end the check: its message becomes the warning for every use of
    // that secret.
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
    const std::string_view used =
        keywordFacts(keyword).setsValue ? splitNamedArgument(argument).rest : argument;
    for (const VariableReference& reference : findReferences(used)) {
        events_.push_back({number, keyword, false, reference.name});
    }
}

void VariableCheck::sets(int number, Keyword keyword, const std::string& name) {
    events_.push_back({number, keyword, true, name});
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
        // Only the part after the prefix is looked up. The environment file is read for each such
        // event, not once per name.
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
    // An index loop rather than range-for, because position i divides the events into captures
    // already seen and captures still to come.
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
            // A malformed secret name warns even without a store, and the store is never asked
            // about it.
            if (!isSecretName(secret)) {
                found.emplace_back(use.line, at + referenceText(use.name) +
                                                 " is no secret name: the run stops at this line");
            } else if (secrets != nullptr) {
                // The answer is cached per name, nothing-to-say included. Ten uses of one secret
                // therefore ask the store once and give ten warnings, or none.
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
        // Only events recorded before this use count. A capture and a use stored in the same
        // `line()`/`sets()` order on one line therefore depend on which came first.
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
    // The sort is stable, so within one line the `warnAt` warnings keep their place ahead of the
    // use warnings, and uses keep their event order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& warning : found) {
        texts.push_back(std::move(warning.second));
    }
    return texts;
}

}  // namespace vintalo
