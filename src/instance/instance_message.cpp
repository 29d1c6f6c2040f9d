#include "instance/instance_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

namespace vintalo {

namespace {

constexpr int kVersion = 1;

// Strings go as their bytes, one character each, so that any byte (a path that is no
// UTF-8) goes round unchanged.
QJsonValue bytesValue(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<std::string> bytesOf(const QJsonValue& value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString();
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return std::nullopt;
        }
    }
    return text.toLatin1().toStdString();
}

// A whole number that JSON's doubles hold exactly.
std::optional<std::int64_t> wholeNumberOf(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (!(std::fabs(number) <= kExact) || std::floor(number) != number) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

std::optional<FrontEnd> frontEndOf(const QJsonValue& value) {
    const std::optional<std::string> name = bytesOf(value);
    if (name && *name == frontEndName(FrontEnd::Desktop)) {
        return FrontEnd::Desktop;
    }
    if (name && *name == frontEndName(FrontEnd::Headless)) {
        return FrontEnd::Headless;
    }
    return std::nullopt;
}

constexpr std::pair<InstanceAnswer::Result, const char*> kResultNames[] = {
    {InstanceAnswer::Result::Accepted, "accepted"},
    {InstanceAnswer::Result::Refused, "refused"},
    {InstanceAnswer::Result::OtherFrontEnd, "other-front-end"},
    {InstanceAnswer::Result::Status, "status"},
};

std::string lineOf(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

// The object of a message line of this version, or nothing.
std::optional<QJsonObject> messageObject(std::string_view line) {
    if (line.size() > kMaxInstanceMessage) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    QJsonObject object = document.object();
    if (wholeNumberOf(object.value(QStringLiteral("vintalo"))) != kVersion) {
        return std::nullopt;
    }
    return object;
}

}  // namespace

std::string_view frontEndName(FrontEnd frontEnd) {
    return frontEnd == FrontEnd::Desktop ? "desktop" : "headless";
}

bool InstanceRequest::operator==(const InstanceRequest& other) const {
    return kind == other.kind && frontEnd == other.frontEnd && scriptPath == other.scriptPath &&
           scheduleText == other.scheduleText && pid == other.pid;
}

bool InstanceAnswer::operator==(const InstanceAnswer& other) const {
    return result == other.result && frontEnd == other.frontEnd && pid == other.pid &&
           scriptPath == other.scriptPath && message == other.message &&
           scheduleText == other.scheduleText && nextDueMs == other.nextDueMs &&
           running == other.running && watchLines == other.watchLines;
}

std::string encodeRequest(const InstanceRequest& request) {
    QJsonObject object;
    object.insert(QStringLiteral("vintalo"), kVersion);
    object.insert(QStringLiteral("request"), request.kind == InstanceRequest::Kind::Start
                                                 ? QStringLiteral("start")
                                                 : QStringLiteral("status"));
    object.insert(QStringLiteral("frontEnd"),
                  bytesValue(std::string(frontEndName(request.frontEnd))));
    object.insert(QStringLiteral("script"), bytesValue(request.scriptPath));
    if (request.scheduleText) {
        object.insert(QStringLiteral("schedule"), bytesValue(*request.scheduleText));
    }
    object.insert(QStringLiteral("pid"), static_cast<double>(request.pid));
    return lineOf(object);
}

std::optional<InstanceRequest> decodeRequest(std::string_view line) {
    const std::optional<QJsonObject> object = messageObject(line);
    if (!object) {
        return std::nullopt;
    }
    InstanceRequest request;
    const std::optional<std::string> kind = bytesOf(object->value(QStringLiteral("request")));
    if (kind == "start") {
        request.kind = InstanceRequest::Kind::Start;
    } else if (kind == "status") {
        request.kind = InstanceRequest::Kind::Status;
    } else {
        return std::nullopt;
    }
    const std::optional<FrontEnd> frontEnd = frontEndOf(object->value(QStringLiteral("frontEnd")));
    const std::optional<std::string> script = bytesOf(object->value(QStringLiteral("script")));
    const std::optional<std::int64_t> pid = wholeNumberOf(object->value(QStringLiteral("pid")));
    if (!frontEnd || !script || !pid) {
        return std::nullopt;
    }
    request.frontEnd = *frontEnd;
    request.scriptPath = *script;
    request.pid = *pid;
    if (object->contains(QStringLiteral("schedule"))) {
        request.scheduleText = bytesOf(object->value(QStringLiteral("schedule")));
        if (!request.scheduleText) {
            return std::nullopt;
        }
    }
    return request;
}

std::string encodeAnswer(const InstanceAnswer& answer) {
    QJsonObject object;
    object.insert(QStringLiteral("vintalo"), kVersion);
    for (const auto& [result, name] : kResultNames) {
        if (result == answer.result) {
            object.insert(QStringLiteral("result"), QString::fromLatin1(name));
        }
    }
    object.insert(QStringLiteral("frontEnd"),
                  bytesValue(std::string(frontEndName(answer.frontEnd))));
    object.insert(QStringLiteral("pid"), static_cast<double>(answer.pid));
    object.insert(QStringLiteral("script"), bytesValue(answer.scriptPath));
    object.insert(QStringLiteral("message"), bytesValue(answer.message));
    object.insert(QStringLiteral("schedule"), bytesValue(answer.scheduleText));
    if (answer.nextDueMs) {
        object.insert(QStringLiteral("nextDueMs"), static_cast<double>(*answer.nextDueMs));
    }
    object.insert(QStringLiteral("running"), answer.running);
    if (!answer.watchLines.empty()) {
        QJsonArray lines;
        for (const std::string& text : answer.watchLines) {
            lines.append(bytesValue(text));
        }
        object.insert(QStringLiteral("watch"), lines);
    }
    return lineOf(object);
}

std::optional<InstanceAnswer> decodeAnswer(std::string_view line) {
    const std::optional<QJsonObject> object = messageObject(line);
    if (!object) {
        return std::nullopt;
    }
    InstanceAnswer answer;
    const std::optional<std::string> result = bytesOf(object->value(QStringLiteral("result")));
    bool known = false;
    for (const auto& [value, name] : kResultNames) {
        if (result == name) {
            answer.result = value;
            known = true;
        }
    }
    const std::optional<FrontEnd> frontEnd = frontEndOf(object->value(QStringLiteral("frontEnd")));
    const std::optional<std::int64_t> pid = wholeNumberOf(object->value(QStringLiteral("pid")));
    const std::optional<std::string> script = bytesOf(object->value(QStringLiteral("script")));
    const std::optional<std::string> message = bytesOf(object->value(QStringLiteral("message")));
    const std::optional<std::string> schedule = bytesOf(object->value(QStringLiteral("schedule")));
    const QJsonValue running = object->value(QStringLiteral("running"));
    if (!known || !frontEnd || !pid || !script || !message || !schedule || !running.isBool()) {
        return std::nullopt;
    }
    answer.frontEnd = *frontEnd;
    answer.pid = *pid;
    answer.scriptPath = *script;
    answer.message = *message;
    answer.scheduleText = *schedule;
    answer.running = running.toBool();
    if (object->contains(QStringLiteral("nextDueMs"))) {
        answer.nextDueMs = wholeNumberOf(object->value(QStringLiteral("nextDueMs")));
        if (!answer.nextDueMs) {
            return std::nullopt;
        }
    }
    if (object->contains(QStringLiteral("watch"))) {
        const QJsonValue lines = object->value(QStringLiteral("watch"));
        if (!lines.isArray()) {
            return std::nullopt;
        }
        for (const QJsonValue& each : lines.toArray()) {
            std::optional<std::string> text = bytesOf(each);
            if (!text) {
                return std::nullopt;
            }
            answer.watchLines.push_back(std::move(*text));
        }
    }
    return answer;
}

}  // namespace vintalo
