#include "gui/tray_hint.h"

#include <QCoreApplication>
#include <QDateTime>

#include "gui/run_words.h"

namespace vintalo {

namespace {

struct TrayTip {
    Q_DECLARE_TR_FUNCTIONS(TrayTip)
};

QString hourMinute(std::time_t when) {
    return QDateTime::fromSecsSinceEpoch(when).toString(QStringLiteral("HH:mm"));
}

}  // namespace

QString trayHint(const TrayStatus& status) {
    // The dash between parts is an em dash, as written.
    const QString separator = QStringLiteral(" \u2014 ");
    QString state = QStringLiteral("Vintalo");
    if (status.running) {
        state +=
            separator +
            (status.step.empty()
                 ? TrayTip::tr("a executar")
                 : TrayTip::tr("a executar a etapa %1").arg(QString::fromStdString(status.step)));
    }
    state +=
        separator + (status.nextDue ? TrayTip::tr("próxima: %1").arg(hourMinute(*status.nextDue))
                                    : TrayTip::tr("próxima: nenhuma"));
    if (status.lastRun) {
        state += separator + TrayTip::tr("última: %1").arg(runSummaryText(*status.lastRun));
    }
    if (status.nextWatchAttempt) {
        state += separator + TrayTip::tr("ligação em baixo, nova tentativa às %1")
                                 .arg(QString::fromStdString(*status.nextWatchAttempt));
    }
    if (status.watchCredentialsRefused) {
        state += separator + TrayTip::tr("credenciais recusadas: nada corre até o script mudar");
    }
    return state + QLatin1Char('\n') +
           TrayTip::tr("Horário: %1").arg(QString::fromStdString(status.scheduleText));
}

QString tipInOneLine(const QString& hint) {
    QString line = hint;
    return line.replace(QLatin1Char('\n'), QStringLiteral(" | "));
}

QString tipInNotificationArea(const QString& hint) {
    // Counted in characters, so that a character outside the basic plane (two UTF-16
    // units) is never split.
    qsizetype end = 0;
    for (int characters = 0; end < hint.size() && characters < kTipLimit; ++characters) {
        const bool pair = hint.at(end).isHighSurrogate() && end + 1 < hint.size() &&
                          hint.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return hint.left(end);
}

}  // namespace vintalo
