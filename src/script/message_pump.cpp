/*
 * Runs one pass of QCoreApplication::processEvents over the pending Qt events.
 */
#include "script/message_pump.h"

#include <QCoreApplication>

namespace vintalo {

void QtMessagePump::pump() {
    QCoreApplication::processEvents();
}

}  // namespace vintalo
