/*
 * Passes each script message and error report on to the wrapped notifier after masking the run's
 * known secret values.
 */
#include "secrets/masking_notifier.h"

#include "secrets/masked_values.h"

namespace vintalo {

void MaskingNotifier::scriptMessage(const std::string& text) {
    shown_.scriptMessage(maskKnownValues(text));
}

void MaskingNotifier::errorReport(const std::string& text) {
    shown_.errorReport(maskKnownValues(text));
}

}  // namespace vintalo
