#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

#include "process/stop_signal.h"

namespace vintalo {

// Turns the first stop signal into a front end's end request, inside its event loop and
// the pumps of a run: `end` is called once with the signal's name ("SIGTERM"). The
// headless program and the desktop call it alike, once their application object exists;
// the notifier must live as long as the event loop.
std::unique_ptr<QSocketNotifier> endOnStopSignal(StopSignal& stop,
                                                 std::function<void(const std::string&)> end);

}  // namespace vintalo
