#include "gui/schedule_refusal.h"

#include <QCoreApplication>

namespace vintalo {

namespace {

struct ScheduleRefusal {
    Q_DECLARE_TR_FUNCTIONS(ScheduleRefusal)
};

// The first entry that cannot be read, one with some text before an empty one.
const ScheduleEntry* firstUnreadable(const Schedule& schedule) {
    const ScheduleEntry* empty = nullptr;
    for (const ScheduleEntry& entry : schedule.entries) {
        if (entry.timeOfDay) {
            continue;
        }
        if (!entry.text.empty()) {
            return &entry;
        }
        if (empty == nullptr) {
            empty = &entry;
        }
    }
    return empty;
}

// The entry as the reason quotes it: short enough for one line of the dialog.
QString quotedEntry(const ScheduleEntry& entry) {
    constexpr int kMostCharacters = 20;
    const QString text = QString::fromStdString(entry.text);
    return text.size() <= kMostCharacters ? text : text.left(kMostCharacters) + QChar(0x2026);
}

bool blank(const Schedule& schedule) {
    for (const ScheduleEntry& entry : schedule.entries) {
        if (!entry.text.empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString scheduleRefusal(const Schedule& schedule, bool forAutostart) {
    const ScheduleEntry* unreadable = firstUnreadable(schedule);
    if (!schedule.now && !schedule.hasReadableEntry()) {
        if (blank(schedule)) {
            return ScheduleRefusal::tr("Sem nenhuma hora nem \"now\", nada seria executado.");
        }
        return ScheduleRefusal::tr("\"%1\" não se lê como hora: nada seria executado.")
            .arg(quotedEntry(*unreadable));
    }
    if (forAutostart && unreadable != nullptr) {
        return ScheduleRefusal::tr(
                   "\"%1\" não se lê como hora; o início com a sessão não o aceita.")
            .arg(quotedEntry(*unreadable));
    }
    return {};
}

}  // namespace vintalo
