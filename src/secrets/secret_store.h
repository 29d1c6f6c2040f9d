#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vintalo {

// The longest value a secret may have; a script variable holds no more.
inline constexpr std::size_t kMaxSecretBytes = 64u << 10;

// A store that cannot be used: unreadable or open to others, a Secret Service that does
// not answer in time or is locked. The text says why, never a value.
class SecretStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A secret's name: 1 to 128 ASCII letters, digits, "_", "-" and ".".
bool isSecretName(std::string_view name);

// Where the user keeps the secrets that scripts name as "${secret:NAME}".
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // Where the secrets are, for messages: "the Secret Service", a file's path.
    virtual std::string description() const = 0;
    // The value stored under `name`; nothing when there is none. `whileWaiting` runs every
    // few tens of milliseconds while the store is slow to answer. Throws SecretStoreError.
    virtual std::optional<std::string> lookup(const std::string& name,
                                              const std::function<void()>& whileWaiting) = 0;
    // Whether a secret is stored under `name`, asked without taking its value out of the
    // store (no keyring is unlocked); nothing when this store cannot tell so. Throws
    // SecretStoreError when the store cannot be used.
    virtual std::optional<bool> holds(const std::string& name,
                                      const std::function<void()>& whileWaiting) {
        static_cast<void>(name);
        static_cast<void>(whileWaiting);
        return std::nullopt;
    }
    // Stores `value` under `name`, replacing any value there. Throws SecretStoreError.
    virtual void store(const std::string& name, const std::string& value) = 0;
};

}  // namespace vintalo
