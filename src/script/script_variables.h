#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "script/substitution.h"
#include "secrets/secret_store.h"

namespace vintalo {

// A value that cannot be used: too long, from a store that failed, or a "${env:…}" or
// "${secret:…}" that names nothing. Stops the run before its line does anything.
class VariableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The two reference kinds named by a prefix: "${env:NAME}" and "${secret:NAME}".
inline constexpr std::string_view kEnvironmentPrefix = "env:";
inline constexpr std::string_view kSecretPrefix = "secret:";

// Why "${env:VARIABLE}" names nothing, saying where it was looked for: the program's
// environment, and whether `environmentFile` (the package's service reads it) sets it.
std::string missingEnvironmentText(const std::string& variable, const std::string& environmentFile);

// Whether the reference inside "${…}" is of the kind `prefix` names.
bool isReferenceOfKind(std::string_view reference, std::string_view prefix);

// A capture's NAME: an ASCII letter or "_", then up to 63 letters, digits and "_".
bool isCaptureName(std::string_view name);

// Masks `value` in the run log, the message boxes and the result of this run, as it stands
// and in each form a reference may put it in (substitutedForms).
void maskEverywhere(std::string_view value);

// What the "${…}" references of a script name during one run: "${NAME}" a value captured
// by "capturar NAME" or computed by "calcular NAME", "${env:NAME}" the program's
// environment variable NAME, and "${secret:NAME}" the user's secret NAME. Each value has
// at most 64 KiB. A value from the secret store, one computed from a secret, or one
// captured or taken from the environment under a name that looks like a secret, is masked
// everywhere (maskEverywhere) from the moment it is known.
class ScriptVariables {
  public:
    static constexpr std::size_t kMaxValueBytes = kMaxSecretBytes;

    // Where "${secret:…}" values come from (none: each such reference stops the run), and
    // what runs while the store is slow to answer.
    void setSecretStore(SecretStore* store, std::function<void()> whileWaiting);

    // Sets NAME (a capture name) for the rest of the run; masked everywhere when `secret`
    // (a value computed from a secret) or when NAME looks like a secret. Throws
    // VariableError when the value is longer than 64 KiB.
    void capture(const std::string& name, std::string value, bool secret = false);
    bool captured(const std::string& name) const { return captured_.count(name) > 0; }
    // Whether the value that a reference's NAME stands for is masked: a secret, an
    // environment variable named like a secret, or a value set as secret or under a name
    // that looks like one.
    bool masked(const std::string& name) const;

    // The value that a reference's NAME stands for; nothing, which is logged, when it
    // names no capture so far (the reference then stays as written). A secret is asked
    // for once a run. Throws VariableError when a value is too long, when the secret store
    // fails, and when a "${env:…}" or "${secret:…}" names nothing (an unset variable, no
    // secret name, a secret the store does not hold): a line never sends such a reference
    // as its text.
    std::optional<std::string> value(const std::string& name);
    ValueLookup lookup() {
        return [this](const std::string& name) { return value(name); };
    }

  private:
    std::optional<std::string> environmentValue(const std::string& name) const;
    std::optional<std::string> secretValue(const std::string& name);

    std::map<std::string, std::string> captured_;
    std::set<std::string> maskedCaptures_;
    std::map<std::string, std::optional<std::string>> secrets_;
    SecretStore* secretStore_ = nullptr;
    std::function<void()> whileWaiting_;
};

}  // namespace vintalo
