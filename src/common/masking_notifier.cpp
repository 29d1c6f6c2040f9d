#include "common/masking_notifier.h"

#include "common/masked_values.h"

namespace vintalo {

void MaskingNotifier::scriptMessage(const std::string& text) {
    shown_.scriptMessage(maskKnownValues(text));
}

void MaskingNotifier::errorReport(const std::string& text) {
    shown_.errorReport(maskKnownValues(text));
}

}  // namespace vintalo
