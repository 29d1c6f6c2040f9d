#include "script/qt_message_pump.h"

#include <QCoreApplication>

namespace vintalo {

void QtMessagePump::pump() {
    QCoreApplication::processEvents();
}

}  // namespace vintalo
