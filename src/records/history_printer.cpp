#include "records/history_printer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "records/column_text.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

QJsonValue textOrNull(const std::string& text) {
    return text.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(text));
}

// The last `count` runs, newest first.
template <typename Print>
void forNewest(const std::vector<RunRecord>& runs, std::size_t count, Print print) {
    std::size_t printed = 0;
    for (auto run = runs.rbegin(); run != runs.rend() && printed < count; ++run, ++printed) {
        print(*run);
    }
}

}  // namespace

std::string failurePlace(const RunRecord& run) {
    if (run.line <= 0) {
        return {};
    }
    std::string place = "line " + std::to_string(run.line);
    if (!run.command.empty()) {
        place += " (" + run.command + ")";
    }
    return place;
}

std::string historyLine(const RunRecord& run) {
    const std::string place = failurePlace(run);
    std::string line = localDateTime(run.startMs) + "  " + padColumn(run.trigger, 10) + "  " +
                       padColumn(outcomeWord(run.outcome), 11) + "  " +
                       padColumn(place.empty() ? "-" : place, 20) + "  " +
                       padColumn(run.ended ? durationColumnText(run.durationMs) : "-", 10);
    if (!run.verification.empty()) {
        line += "  " + run.verification;
    }
    if (!run.error.empty()) {
        line += "  error: " + run.error;
    }
    return withoutTrailingBlanks(line);
}

void printHistory(const std::vector<RunRecord>& runs, std::size_t count, std::ostream& out) {
    if (runs.empty()) {
        out << "No runs recorded.\n";
        return;
    }
    forNewest(runs, count, [&out](const RunRecord& run) { out << historyLine(run) << '\n'; });
}

std::string historyJsonLine(const RunRecord& run) {
    QJsonObject object{
        {"id", QString::fromStdString(run.id)},
        {"start", QString::fromStdString(isoLocalTime(run.startMs))},
        {"startMs", static_cast<qint64>(run.startMs)},
        {"end",
         run.ended ? QJsonValue(QString::fromStdString(isoLocalTime(run.endMs))) : QJsonValue()},
        {"endMs", run.ended ? QJsonValue(static_cast<qint64>(run.endMs)) : QJsonValue()},
        {"durationMs", run.ended ? QJsonValue(static_cast<qint64>(run.durationMs)) : QJsonValue()},
        {"script", QString::fromStdString(run.scriptPath)},
        {"trigger", QString::fromStdString(run.trigger)},
        {"outcome", QString::fromStdString(std::string(outcomeWord(run.outcome)))},
        {"line", run.line > 0 ? QJsonValue(run.line) : QJsonValue()},
        {"command", textOrNull(run.command)},
        {"error", textOrNull(run.error)},
        {"verification", textOrNull(run.verification)},
    };
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return std::string(json.constData(), static_cast<std::size_t>(json.size()));
}

void printHistoryJson(const std::vector<RunRecord>& runs, std::size_t count, std::ostream& out) {
    forNewest(runs, count, [&out](const RunRecord& run) { out << historyJsonLine(run) << '\n'; });
}

}  // namespace vintalo
