/*
 * Logs each message-box text whole through logEvent, which masks it. When there is a shown
 * notifier, it also passes that notifier a copy masked by maskSecrets.
 */
#include "log/logging_notifier.h"

#include "log/run_log.h"
#include "secrets/secret_mask.h"

namespace vintalo {

void LoggingNotifier::scriptMessage(const std::string& text) {
    logEvent("message: " + text);
    if (shown_ != nullptr) {
        shown_->scriptMessage(maskSecrets(text));
    }
}

void LoggingNotifier::errorReport(const std::string& text) {
    logEvent("error report: " + text);
    if (shown_ != nullptr) {
        shown_->errorReport(maskSecrets(text));
    }
}

}  // namespace vintalo
