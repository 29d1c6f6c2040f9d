#pragma once

#include "common/notifier.h"

namespace vintalo {

// Writes the text of every message box to the run log, then shows it through `shown`
// with the same secrets masked (URL passwords, secret query values, Authorization
// values); without one (headless) the log is all there is and nothing waits for a click.
class LoggingNotifier final : public Notifier {
  public:
    explicit LoggingNotifier(Notifier* shown = nullptr) : shown_(shown) {}

    void scriptMessage(const std::string& text) override;
    void errorReport(const std::string& text) override;

  private:
    Notifier* shown_;
};

}  // namespace vintalo
