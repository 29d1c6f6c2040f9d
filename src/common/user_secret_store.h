#pragma once

#include <string>

#include "common/file_secret_store.h"
#include "common/secret_service_store.h"
#include "common/secret_store.h"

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

    // The store the last lookup or store used (the file before any).
    std::string description() const override { return used_; }
    std::optional<std::string> lookup(const std::string& name,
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
