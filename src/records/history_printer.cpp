#include "records/history_printer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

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

std::vector<std::string> runColumns(const RunRecord& run) {
    const std::string place = failurePlace(run);
    return {localDateTime(run.startMs),
            run.trigger.empty() ? "-" : run.trigger,
            std::string(outcomeWord(run.outcome)),
            place.empty() ? "-" : place,
            run.ended ? durationColumnText(run.durationMs) : "-",
            run.scriptPath.empty() ? "-" : run.scriptPath};
}

namespace {

constexpr const char* kHistoryHeader[] = {"STARTED", "TRIGGER",  "OUTCOME",
                                          "LINE",    "DURATION", "SCRIPT"};
constexpr std::size_t kHistoryColumns = std::size(kHistoryHeader);
constexpr const char* kDetailsHeader = "VERIFICATION, ERROR";

using HistoryRow = std::array<std::string, kHistoryColumns>;
using HistoryWidths = std::array<std::size_t, kHistoryColumns>;

HistoryRow historyRow(const RunRecord& run) {
    const std::vector<std::string> columns = runColumns(run);
    HistoryRow row;
    std::copy(columns.begin(), columns.end(), row.begin());
    return row;
}

// What follows the columns: free text, as long as it is.
std::string historyDetails(const RunRecord& run) {
    std::string details = run.step.empty() ? std::string() : "step " + run.step;
    if (!run.verification.empty()) {
        details += (details.empty() ? "" : "  ") + run.verification;
    }
    if (!run.error.empty()) {
        details += (details.empty() ? "" : "  ") + ("error: " + run.error);
    }
    return details;
}

std::string joinedRow(const HistoryRow& cells, const HistoryWidths& widths,
                      const std::string& details) {
    std::string line;
    for (std::size_t column = 0; column < kHistoryColumns; ++column) {
        line += padColumn(cells[column], widths[column]) + "  ";
    }
    return withoutTrailingBlanks(line + details);
}

}  // namespace

void printHistory(const std::vector<RunRecord>& runs, std::size_t count, std::ostream& out) {
    if (runs.empty()) {
        out << "No runs recorded.\n";
        return;
    }
    std::vector<std::pair<HistoryRow, std::string>> rows;
    forNewest(runs, count, [&rows](const RunRecord& run) {
        rows.emplace_back(historyRow(run), historyDetails(run));
    });
    HistoryRow header;
    std::copy(std::begin(kHistoryHeader), std::end(kHistoryHeader), header.begin());
    HistoryWidths widths{};
    bool anyDetails = false;
    for (std::size_t column = 0; column < kHistoryColumns; ++column) {
        widths[column] = textWidth(header[column]);
    }
    for (const auto& [cells, details] : rows) {
        for (std::size_t column = 0; column < kHistoryColumns; ++column) {
            widths[column] = std::max(widths[column], textWidth(cells[column]));
        }
        anyDetails = anyDetails || !details.empty();
    }
    out << joinedRow(header, widths, anyDetails ? kDetailsHeader : "") << '\n';
    for (const auto& [cells, details] : rows) {
        out << joinedRow(cells, widths, details) << '\n';
    }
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
        {"step", textOrNull(run.step)},
    };
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return std::string(json.constData(), static_cast<std::size_t>(json.size()));
}

void printHistoryJson(const std::vector<RunRecord>& runs, std::size_t count, std::ostream& out) {
    forNewest(runs, count, [&out](const RunRecord& run) { out << historyJsonLine(run) << '\n'; });
}

}  // namespace vintalo
