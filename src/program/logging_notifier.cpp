#include "program/logging_notifier.h"

#include "common/run_log.h"

namespace vintalo {

void LoggingNotifier::scriptMessage(const std::string& text) {
    logEvent("message: " + text);
    if (shown_ != nullptr) {
        shown_->scriptMessage(text);
    }
}

void LoggingNotifier::errorReport(const std::string& text) {
    logEvent("error report: " + text);
    if (shown_ != nullptr) {
        shown_->errorReport(text);
    }
}

}  // namespace vintalo
