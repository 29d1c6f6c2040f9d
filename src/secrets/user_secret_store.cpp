/*
 * Answers each call from the Secret Service when one runs, else from the file; lookups and checks
 * also fall back to the file when the service fails or lacks the name. used_ follows every step,
 * so description() names the store last asked.
 */
#include "secrets/user_secret_store.h"

#include <exception>
#include <utility>

namespace vintalo {

UserSecretStore::UserSecretStore(std::string filePath, int answerMs)
    : file_(std::move(filePath)), service_(answerMs), answerMs_(answerMs), used_(file_.path()) {}

std::optional<std::string> UserSecretStore::lookup(const std::string& name,
                                                   const std::function<void()>& whileWaiting) {
    if (!secretServiceRuns(whileWaiting, answerMs_)) {
        used_ = file_.description();
        return file_.lookup(name, whileWaiting);
    }
    // A service error is held back: it is thrown only when the file holds nothing either, and an
    // error from the file itself replaces it.
    std::exception_ptr serviceFailure;
    try {
        // Set before each call, so that when the call throws, description() names the store that
        // failed.
        used_ = service_.description();
        if (std::optional<std::string> value = service_.lookup(name, whileWaiting)) {
            return value;
        }
    } catch (const SecretStoreError&) {
        serviceFailure = std::current_exception();
    }
    used_ = file_.description();
    std::optional<std::string> value = file_.lookup(name, whileWaiting);
    if (!value && serviceFailure) {
        std::rethrow_exception(serviceFailure);
    }
    if (!value) {
        // Reached only when both stores answered without error and neither holds the name.
        used_ = service_.description() + " or " + file_.description();
    }
    return value;
}

std::optional<bool> UserSecretStore::holds(const std::string& name,
                                           const std::function<void()>& whileWaiting) {
    if (!secretServiceRuns(whileWaiting, answerMs_)) {
        used_ = file_.description();
        return file_.holds(name, whileWaiting);
    }
    bool serviceFailed = false;
    try {
        used_ = service_.description();
        // Compared with true, so that false and an unknowing nullopt both go on to the file.
        if (service_.holds(name, whileWaiting) == true) {
            return true;
        }
    } catch (const SecretStoreError&) {
        serviceFailed = true;
    }
    used_ = file_.description();
    if (file_.holds(name, whileWaiting) == true) {
        return true;
    }
    used_ = service_.description() + " or " + file_.description();
    // A failed service might still hold the name, so the answer is unknown rather than false.
    return serviceFailed ? std::nullopt : std::optional<bool>(false);
}

void UserSecretStore::store(const std::string& name, const std::string& value) {
    // No callback runs while waiting here, and a failing service is not retried in the file.
    if (secretServiceRuns({}, answerMs_)) {
        used_ = service_.description();
        service_.store(name, value);
    } else {
        used_ = file_.description();
        file_.store(name, value);
    }
}

}  // namespace vintalo
