#include "process/stopping_pump.h"

#include <QCoreApplication>

#include "common/run_stop.h"

namespace vintalo {

void StoppingPump::pump() {
    QCoreApplication::processEvents();
    stopIfRequested();
}

void StoppingPump::stopIfRequested() {
    if (stop_.requested()) {
        throw RunStopped();
    }
}

}  // namespace vintalo
