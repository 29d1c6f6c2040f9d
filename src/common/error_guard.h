#pragma once

#include <functional>

#include "common/notifier.h"

namespace vintalo {

// Every handler the toolkit calls runs through this: an error that escapes it is shown
// in the error report and the program goes on, since Qt does not carry exceptions
// through its event loop. A stop (RunStopped) shows nothing: it is no error.
void guarded(Notifier& notifier, const std::function<void()>& handler);

}  // namespace vintalo
