#pragma once

#include <stdexcept>

namespace vintalo {

// A failure of a console that a script may see; what() is the text to show. Each
// transport's own error derives from it.
class ConsoleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;

    // True for a failure that the user must see to decide what to do (a host key that is
    // not trusted, with the line that trusts it): "conectar" shows it in a message box as
    // well as in the log. Other failures to connect end the run quietly.
    virtual bool asksTheUser() const noexcept { return false; }
    // True when the peer refused the credentials offered: a retry would only bring a
    // device that locks the account after a few refusals closer to doing so.
    virtual bool credentialsRefused() const noexcept { return false; }
};

}  // namespace vintalo
