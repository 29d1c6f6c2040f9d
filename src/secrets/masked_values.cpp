/*
 * Keeps one process-wide set of secret values behind one mutex. Adding, clearing and masking each
 * take the lock, and masking replaces occurrences value by value, longest first.
 */
#include "secrets/masked_values.h"

#include <mutex>
#include <set>

#include "secrets/secret_mask.h"

namespace vintalo {

namespace {

// Longest first, so that a value that holds another is masked whole.
struct LongestFirst {
    bool operator()(const std::string& a, const std::string& b) const {
        // Equal lengths fall back to text order, so two different values of one size both stay in
        // the set.
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    }
};

std::mutex& valuesLock() {
    static std::mutex lock;
    return lock;
}

std::set<std::string, LongestFirst>& values() {
    static std::set<std::string, LongestFirst> known;
    return known;
}

}  // namespace

void addMaskedValue(std::string_view value) {
    // An empty value is dropped, since find would match it at every position.
    if (value.empty()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(valuesLock());
    values().emplace(value);
}

void forgetMaskedValues() {
    const std::lock_guard<std::mutex> hold(valuesLock());
    values().clear();
}

std::string maskKnownValues(std::string_view text) {
    std::string out(text);
    const std::lock_guard<std::mutex> hold(valuesLock());
    for (const std::string& value : values()) {
        for (std::size_t found = out.find(value); found != std::string::npos;
             found = out.find(value, found + kSecretMask.size())) {
            out.replace(found, value.size(), kSecretMask);
        }
    }
    return out;
}

}  // namespace vintalo
