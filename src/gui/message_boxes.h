#pragma once

#include "common/notifier.h"

namespace vintalo {

// The message boxes on the screen, modal to every window of the program, their texts in the
// desktop's language.
class MessageBoxes final : public Notifier {
  public:
    void scriptMessage(const std::string& text) override;
    void errorReport(const std::string& text) override;
};

}  // namespace vintalo
