#include "common/error_guard.h"

namespace vintalo {

void guarded(Notifier& notifier, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        notifier.errorReport(currentErrorText());
    }
}

}  // namespace vintalo
