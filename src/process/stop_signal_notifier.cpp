#include "process/stop_signal_notifier.h"

namespace vintalo {

std::unique_ptr<QSocketNotifier> endOnStopSignal(StopSignal& stop,
                                                 std::function<void(const std::string&)> end) {
    auto notifier = std::make_unique<QSocketNotifier>(stop.wakeFd(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated,
                     [&stop, end = std::move(end), ended = false]() mutable {
                         stop.drain();
                         if (!ended) {
                             ended = true;
                             end(stop.signalName());
                         }
                     });
    return notifier;
}

}  // namespace vintalo
