/*
 * Resolves the "${…}" references of one run: plain names from captures, "env:" names from the
 * process environment and "secret:" names from a secret store, each held to kMaxValueBytes. A
 * value that is secret or stored under a secret-looking name is masked in all its substituted
 * forms as soon as it is known. Secrets are cached per object, so the store is asked once for each
 * name that it answers. A missing capture is logged and left as written, while a missing
 * environment variable or secret throws VariableError.
 */
#include "script/script_variables.h"

#include <cstdlib>
#include <utility>

#include "files/environment_file.h"
#include "log/run_log.h"
#include "secrets/masked_values.h"
#include "secrets/secret_mask.h"

namespace vintalo {

namespace {

// The error text names the reference but never shows the value.
void checkLength(const std::string& name, const std::string& value) {
    if (value.size() > ScriptVariables::kMaxValueBytes) {
        throw VariableError("the value of ${" + name + "} is longer than 64 KiB");
    }
}

}  // namespace

// The first text is chosen only when environmentFileSets compares equal to true; any other answer
// gives the second, which points to the file as a place to set the variable.
std::string missingEnvironmentText(const std::string& variable,
                                   const std::string& environmentFile) {
    const std::string reference = "${" + std::string(kEnvironmentPrefix) + variable + "}";
    if (variable.empty()) {
        return reference + " names nothing: it names no environment variable";
    }
    std::string text =
        reference + " names nothing: " + variable + " is not set in the program's environment";
    if (environmentFileSets(environmentFile, variable) == true) {
        return text + "; " + environmentFile +
               " sets it, but only a systemd unit that names it in EnvironmentFile= (the "
               "package's vintalo.service) reads that file";
    }
    return text + ", nor in " + environmentFile +
           " (which the package's vintalo.service reads; any systemd unit can give it with "
           "Environment= or EnvironmentFile=)";
}

// substr clamps, so a reference shorter than the prefix compares unequal and is not of that kind.
bool isReferenceOfKind(std::string_view reference, std::string_view prefix) {
    return reference.substr(0, prefix.size()) == prefix;
}

// The first byte must be a letter or "_", and later bytes may also be digits: "_a1" passes, while
// "1a", "a-b" and a 65-byte name fail.
bool isCaptureName(std::string_view name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && (i == 0 || c < '0' || c > '9')) {
            return false;
        }
    }
    return true;
}

// Each form is registered separately, so the value stays hidden whether it appears raw,
// percent-encoded, form-encoded, JSON-escaped, as a pattern or as a quoted command word.
void maskEverywhere(std::string_view value) {
    for (const std::string& form : substitutedForms(value)) {
        addMaskedValue(form);
    }
}

void ScriptVariables::setSecretStore(SecretStore* store, std::function<void()> whileWaiting) {
    secretStore_ = store;
    whileWaiting_ = std::move(whileWaiting);
}

// The length is checked first, so a value that is too long is neither masked nor stored. A later
// non-secret capture of the same name clears its flag, so masked() follows the latest capture.
void ScriptVariables::capture(const std::string& name, std::string value, bool secret) {
    checkLength(name, value);
    if (secret || looksLikeSecret(name)) {
        maskEverywhere(value);
        maskedCaptures_.insert(name);
    } else {
        maskedCaptures_.erase(name);
    }
    captured_[name] = std::move(value);
}

// A secret reference is always masked, an environment reference by its variable's name alone, and
// a capture by its flag.
bool ScriptVariables::masked(const std::string& name) const {
    if (isReferenceOfKind(name, kSecretPrefix)) {
        return true;
    }
    if (isReferenceOfKind(name, kEnvironmentPrefix)) {
        return looksLikeSecret(name.substr(kEnvironmentPrefix.size()));
    }
    return maskedCaptures_.count(name) > 0;
}

std::optional<std::string> ScriptVariables::value(const std::string& name) {
    if (isReferenceOfKind(name, kEnvironmentPrefix)) {
        return environmentValue(name);
    }
    if (isReferenceOfKind(name, kSecretPrefix)) {
        return secretValue(name);
    }
    const auto found = captured_.find(name);
    if (found == captured_.end()) {
        logEvent("  ${" + name + "} names no value captured so far: left as written");
        return std::nullopt;
    }
    return found->second;
}

// "${env:}" is treated as unset without calling getenv, so it throws. Masking follows the length
// check, so a value that is too long throws before it is masked.
std::optional<std::string> ScriptVariables::environmentValue(const std::string& name) const {
    const std::string variable = name.substr(kEnvironmentPrefix.size());
    const char* value = variable.empty() ? nullptr : std::getenv(variable.c_str());
    if (value == nullptr) {
        throw VariableError(missingEnvironmentText(variable, defaultEnvironmentFilePath()));
    }
    std::string text(value);
    checkLength(name, text);
    if (looksLikeSecret(variable)) {
        maskEverywhere(text);
    }
    return text;
}

// The cache key is the whole name with its "secret:" prefix. Each failure throws before emplace,
// so only answered secrets are cached and a failed reference asks the store again next time.
std::optional<std::string> ScriptVariables::secretValue(const std::string& name) {
    if (const auto known = secrets_.find(name); known != secrets_.end()) {
        return known->second;
    }
    const std::string secret = name.substr(kSecretPrefix.size());
    const std::string reference = "${" + name + "} names nothing: ";
    if (!isSecretName(secret)) {
        throw VariableError(reference + "\"" + secret +
                            "\" is no secret name (1 to 128 letters, digits, _, - and .)");
    }
    if (secretStore_ == nullptr) {
        throw VariableError(reference + "there is no secret store to look in");
    }
    std::optional<std::string> value;
    // Store errors come back as VariableError carrying the reference, so callers handle one
    // exception type.
    try {
        value = secretStore_->lookup(secret, whileWaiting_);
    } catch (const SecretStoreError& e) {
        throw VariableError("${" + name + "}: " + e.what());
    }
    if (!value) {
        throw VariableError(reference + "no secret " + secret + " in " +
                            secretStore_->description() +
                            " (store it with: vintalo_router --secret " + secret + ")");
    }
    checkLength(name, *value);
    // The value is masked before it is cached or returned.
    maskEverywhere(*value);
    secrets_.emplace(name, *value);
    return value;
}

}  // namespace vintalo
