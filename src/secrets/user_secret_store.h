#pragma once

#include <string>

#include "secrets/file_secret_store.h"
#include "secrets/secret_service_store.h"
#include "secrets/secret_store.h"

namespace vintalo {

// The user's secrets: the Secret Service when one runs on the session bus, else the file
// (defaultSecretFilePath()). A lookup that the Secret Service cannot answer, or that names
// a secret it does not hold, is tried in the file too, so that a service run without a
// desktop (no keyring running) finds the same secrets as one with it. Whether a service
// runs is asked anew each time: the desktop may log in or out while the program runs.
class UserSecretStore final : public SecretStore {
  public:
    explicit UserSecretStore(std::string filePath = defaultSecretFilePath(),
                             int answerMs = SecretServiceStore::kAnswerMs);

    // Where the last lookup looked ("the Secret Service or FILE" when it looked in both and
    // found nothing), or where the last store went (the file before any).
    std::string description() const override { return used_; }
    std::optional<std::string> lookup(const std::string& name,
                                      const std::function<void()>& whileWaiting) override;
    // In the Secret Service when one runs, then in the file; nothing when the service
    // fails and the file does not hold the name.
    std::optional<bool> holds(const std::string& name,
                              const std::function<void()>& whileWaiting) override;
    // Into the Secret Service when one runs, else into the file.
    void store(const std::string& name, const std::string& value) override;

  private:
    FileSecretStore file_;
    SecretServiceStore service_;
    int answerMs_;
    std::string used_;
};

}  // namespace vintalo
