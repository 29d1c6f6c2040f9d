#pragma once

#include <string>

namespace vintalo {

// The program's message boxes. Texts are UTF-8, in English as the log has them; the desktop
// shows them in its own language.
class Notifier {
  public:
    virtual ~Notifier() = default;
    // The program's own modal message: caption "Vintalo", error icon, one OK button.
    // Returns when the user has dismissed it.
    virtual void scriptMessage(const std::string& text) = 0;
    // The report of an error that no command handled: the same kind of box.
    virtual void errorReport(const std::string& text) = 0;
};

}  // namespace vintalo

namespace vintalo {

// The text of the exception being handled; call only inside a catch block.
std::string currentErrorText();

}  // namespace vintalo
