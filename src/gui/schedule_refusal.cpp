#include "gui/schedule_refusal.h"

#include <QCoreApplication>
#include <QStringList>

#include "schedule/schedule_verdict.h"

namespace vintalo {

namespace {

struct ScheduleRefusal {
    Q_DECLARE_TR_FUNCTIONS(ScheduleRefusal)
};

// An entry as the reason quotes it: short enough for one line of the dialog.
QString quotedEntry(const std::string& entry) {
    constexpr int kMostCharacters = 20;
    const QString text = QString::fromStdString(entry);
    return QLatin1Char('"') +
           (text.size() <= kMostCharacters ? text : text.left(kMostCharacters) + QChar(0x2026)) +
           QLatin1Char('"');
}

// The entries the reason names, each quoted; past the first few an ellipsis stands for the
// rest, so that the line still fits beside the dialog's other texts.
QString quotedEntries(const std::vector<std::string>& entries) {
    constexpr std::size_t kMostNamed = 3;
    QStringList quoted;
    for (std::size_t i = 0; i < entries.size() && i < kMostNamed; ++i) {
        quoted << quotedEntry(entries[i]);
    }
    if (entries.size() > kMostNamed) {
        quoted << QString(QChar(0x2026));
    }
    return quoted.join(QStringLiteral(", "));
}

}  // namespace

QString scheduleRefusal(const Schedule& schedule) {
    const ScheduleVerdict verdict = judgeSchedule(schedule);
    const std::vector<std::string>& dead = verdict.deadEntries;
    if (dead.empty()) {
        return verdict.nothingDue
                   ? ScheduleRefusal::tr("Sem nenhuma hora nem \"now\", nada seria executado.")
                   : QString();
    }
    const QString names = quotedEntries(dead);
    if (verdict.nothingDue) {
        return dead.size() == 1
                   ? ScheduleRefusal::tr("%1 não se lê como hora: nada seria executado.").arg(names)
                   : ScheduleRefusal::tr("%1 não se leem como horas: nada seria executado.")
                         .arg(names);
    }
    return dead.size() == 1
               ? ScheduleRefusal::tr("%1 não se lê como hora e nunca chegaria.").arg(names)
               : ScheduleRefusal::tr("%1 não se leem como horas e nunca chegariam.").arg(names);
}

}  // namespace vintalo
