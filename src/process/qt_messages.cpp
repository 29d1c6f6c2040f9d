#include "process/qt_messages.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>

namespace vintalo {

namespace {

FileRunLog* messageLog = nullptr;
QtMessageHandler previousHandler = nullptr;

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::string text = qFormatLogMessage(type, context, message).toStdString() + "\n";
    if (type == QtFatalMsg) {
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
        return;
    }
    if (messageLog != nullptr) {
        messageLog->passOnToStandardError(text);
    }
}

}  // namespace

QtMessagesToLog::QtMessagesToLog(FileRunLog& log) {
    messageLog = &log;
    previousHandler = qInstallMessageHandler(passOn);
}

QtMessagesToLog::~QtMessagesToLog() {
    qInstallMessageHandler(previousHandler);
    messageLog = nullptr;
}

}  // namespace vintalo
