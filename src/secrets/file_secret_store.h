#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "secrets/secret_store.h"

namespace vintalo {

// $XDG_CONFIG_HOME/vintalo/secrets (default ~/.config/vintalo/secrets).
std::string defaultSecretFilePath();

// The value of `name` in the text of a secrets file: its last "NAME=" line; nothing when no
// line names it.
std::optional<std::string> secretInFileText(std::string_view text, std::string_view name);

// The text with `name`'s lines given way to one "NAME=value" line where the first stood (at
// the end when none did); every other line stays as it was, comments included.
std::string fileTextWithSecret(std::string_view text, const std::string& name,
                               const std::string& value);

// Secrets in a file of "NAME=value" lines (the value is the rest of the line; blank lines
// and lines starting with "#" are ignored; of two lines with one name the last counts).
// The file is used only when it is a regular file of the user's own that no one else may
// read or write (0600), as a key file for ssh is; otherwise every lookup is refused.
class FileSecretStore final : public SecretStore {
  public:
    // Larger files are refused: the store is for a few passwords.
    static constexpr long kMaxFileBytes = 1L << 20;

    explicit FileSecretStore(std::string path);

    std::string description() const override { return path_; }
    // No file is no secret.
    std::optional<std::string> lookup(const std::string& name,
                                      const std::function<void()>& whileWaiting) override;
    // Whether a "NAME=" line names `name`; false when there is no file.
    std::optional<bool> holds(const std::string& name,
                              const std::function<void()>& whileWaiting) override;
    // Replaces the file as a whole (a new 0600 file renamed over it), creating its folder
    // (0700) when needed. A value must be one line.
    void store(const std::string& name, const std::string& value) override;

    const std::string& path() const { return path_; }

  private:
    // The file's text; nothing when there is no file.
    std::optional<std::string> readFile() const;

    std::string path_;
};

}  // namespace vintalo
