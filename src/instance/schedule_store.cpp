#include "instance/schedule_store.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

#include "common/xdg_paths.h"
#include "instance/instance_socket.h"

namespace vintalo {

namespace {

QString groupOf(const std::string& realScriptPath) {
    return QString::fromStdString(instanceName(realScriptPath));
}

QByteArray bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool worthKeeping(const Schedule& schedule) {
    return !schedule.now && schedule.hasReadableEntry();
}

std::string ScheduleStore::defaultFile() {
    return configDirectory() + "/vintalo/vintalo.conf";
}

std::optional<std::string> ScheduleStore::load(const std::string& realScriptPath) const {
    QSettings settings(QString::fromStdString(file_), QSettings::IniFormat);
    settings.beginGroup(groupOf(realScriptPath));
    // The path is kept beside the text, so that another script with the same hash never
    // takes this one's schedule.
    if (settings.value(QStringLiteral("script")).toByteArray() != bytes(realScriptPath) ||
        !settings.contains(QStringLiteral("schedule"))) {
        return std::nullopt;
    }
    return settings.value(QStringLiteral("schedule")).toByteArray().toStdString();
}

bool ScheduleStore::save(const std::string& realScriptPath, const std::string& scheduleText) {
    QSettings settings(QString::fromStdString(file_), QSettings::IniFormat);
    settings.beginGroup(groupOf(realScriptPath));
    settings.setValue(QStringLiteral("script"), bytes(realScriptPath));
    settings.setValue(QStringLiteral("schedule"), bytes(scheduleText));
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace vintalo
