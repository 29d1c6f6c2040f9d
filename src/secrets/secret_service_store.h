#pragma once

#include <string>

#include "secrets/secret_store.h"

namespace vintalo {

// A session bus is there to ask: DBUS_SESSION_BUS_ADDRESS is set, or $XDG_RUNTIME_DIR/bus
// exists. Without one nothing talks to D-Bus, so no bus is ever launched for us.
bool sessionBusPresent();

// A Secret Service (gnome-keyring, KeePassXC, ...) runs on the session bus: its name has an
// owner. Asks nothing when no session bus is there, starts no service, and gives up (false)
// after `answerMs`, running `whileWaiting` meanwhile.
bool secretServiceRuns(const std::function<void()>& whileWaiting, int answerMs);

// The desktop's Secret Service through libsecret: an item of the schema "org.vintalo.Secret"
// with the attribute vintalo-secret=NAME. Nothing is ever unlocked, so no prompt appears: a
// locked item or keyring is an error that says so. Every call gives up after `answerMs`,
// running `whileWaiting` meanwhile.
class SecretServiceStore final : public SecretStore {
  public:
    static constexpr int kAnswerMs = 10000;

    explicit SecretServiceStore(int answerMs = kAnswerMs) : answerMs_(answerMs) {}

    std::string description() const override { return "the Secret Service"; }
    std::optional<std::string> lookup(const std::string& name,
                                      const std::function<void()>& whileWaiting) override;
    // Searches for the item without loading its secret: a locked keyring's item counts.
    std::optional<bool> holds(const std::string& name,
                              const std::function<void()>& whileWaiting) override;
    // Into the default keyring, which must be there and unlocked.
    void store(const std::string& name, const std::string& value) override;

  private:
    int answerMs_;
};

}  // namespace vintalo
