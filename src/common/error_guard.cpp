#include "common/error_guard.h"

#include "common/run_stop.h"

namespace vintalo {

void guarded(Notifier& notifier, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RunStopped&) {
        // The end was asked for and is under way; a run this handler pumped inside stops
        // again at its own pump, so there is nothing to show.
    } catch (...) {
        notifier.errorReport(currentErrorText());
    }
}

}  // namespace vintalo
