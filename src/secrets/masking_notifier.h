#pragma once

#include <string>

#include "common/notifier.h"

namespace vintalo {

// Hands each message on with the known secret values of the run masked
// (maskKnownValues), so that no box shows one whatever text a command built.
class MaskingNotifier final : public Notifier {
  public:
    explicit MaskingNotifier(Notifier& shown) : shown_(shown) {}

    void scriptMessage(const std::string& text) override;
    void errorReport(const std::string& text) override;

  private:
    Notifier& shown_;
};

}  // namespace vintalo
