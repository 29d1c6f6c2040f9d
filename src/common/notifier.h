#pragma once

#include <string>

namespace vintalo {

// The program's message boxes. Texts are UTF-8.
class Notifier {
  public:
    virtual ~Notifier() = default;
    // The program's own modal message: caption "vintalo_router", error icon, one OK button.
    // Returns when the user has dismissed it.
    virtual void scriptMessage(const std::string& text) = 0;
    // The report of an error that no command handled: caption "Vintalo", error icon.
    virtual void errorReport(const std::string& text) = 0;
};

}  // namespace vintalo

namespace vintalo {

// The text of the exception being handled; call only inside a catch block.
std::string currentErrorText();

}  // namespace vintalo
