/*
 * Turns each store event into one compact JSON line and reads such lines back into events.
 * Formatter, applied through std::visit, writes the members of each kind. readEvent picks the kind
 * from "kind" and pulls the fields through a FieldReader. That reader lets every field be read
 * before one ok() check rejects the whole line. Writer and reader must agree on keys and bounds:
 * times, pidStart and line are bounded on reading as they are on writing.
 */
#include "records/store_event.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <climits>
#include <cmath>
#include <utility>

#include "records/record_text.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// The largest whole number a JSON number (a double) holds exactly.
constexpr std::int64_t kLargestExactNumber = std::int64_t{1} << 53;

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// Only "atMs" is read back; "at" is there for the human reader and is ignored by readEvent.
void addTime(QJsonObject& object, std::int64_t atMs) {
    object["atMs"] = static_cast<qint64>(atMs);
    object["at"] = qText(isoLocalTime(atMs));
}

// pidStart is clamped to 2^53 because FieldReader::process rejects a larger value, which would
// make the whole start line damaged.
void addProcess(QJsonObject& object, const ProcessMark& process) {
    object["pid"] = static_cast<qint64>(process.pid);
    object["boot"] = qText(process.bootId);
    object["pidStart"] =
        static_cast<qint64>(std::min<std::uint64_t>(process.startTicks, kLargestExactNumber));
}

// A text member only when it says something, so that lines stay as they were without it.
void addText(QJsonObject& object, const char* key, const std::string& text) {
    // Readers take these keys as optional (text with required false), so an omitted member reads
    // back as the same empty text.
    if (!text.empty()) {
        object[key] = qText(text);
    }
}

QJsonArray probeArray(const std::vector<ProbeError>& probes) {
    QJsonArray array;
    for (const ProbeError& probe : probes) {
        array.append(QJsonObject{{"probe", qText(probe.probe)}, {"error", qText(probe.error)}});
    }
    return array;
}

// One operator for each StoreEvent alternative; a kind added to the variant needs one here and a
// branch in readEvent, or std::visit will not compile.
struct Formatter {
    QJsonObject operator()(const RunStarted& e) const {
        QJsonObject o{{"kind", "run-start"},
                      {"run", qText(e.run)},
                      {"script", qText(e.script)},
                      {"trigger", qText(e.trigger)}};
        addTime(o, e.atMs);
        addProcess(o, e.process);
        return o;
    }
    // Command and error are always written, even empty; the reader takes them as optional all the
    // same.
    QJsonObject operator()(const RunEnded& e) const {
        QJsonObject o{{"kind", "run-end"},
                      {"run", qText(e.run)},
                      {"outcome", qText(std::string(outcomeWord(e.outcome)))},
                      {"line", e.line},
                      {"command", qText(e.command)},
                      {"error", qText(e.error)},
                      {"durationMs", static_cast<qint64>(e.durationMs)}};
        addText(o, "step", e.step);
        addTime(o, e.atMs);
        return o;
    }
    QJsonObject operator()(const RunVerified& e) const {
        return {{"kind", "run-verify"}, {"run", qText(e.run)}, {"text", qText(e.text)}};
    }
    QJsonObject operator()(const OutageStarted& e) const {
        QJsonObject o{{"kind", "outage-start"},
                      {"outage", qText(e.outage)},
                      {"probes", probeArray(e.probes)}};
        addText(o, "cause", e.cause);
        addTime(o, e.atMs);
        addProcess(o, e.process);
        return o;
    }
    QJsonObject operator()(const OutageRunMade& e) const {
        QJsonObject o{{"kind", "outage-run"},
                      {"outage", qText(e.outage)},
                      {"run", qText(e.run)},
                      {"runStartMs", static_cast<qint64>(e.runStartMs)},
                      {"recovered", e.recovered}};
        addText(o, "trigger", e.trigger);
        addText(o, "cause", e.cause);
        addText(o, "step", e.step);
        addText(o, "ended", e.ended);
        return o;
    }
    QJsonObject operator()(const OutageEnded& e) const {
        QJsonObject o{
            {"kind", "outage-end"}, {"outage", qText(e.outage)}, {"probes", probeArray(e.probes)}};
        addText(o, "cause", e.cause);
        addTime(o, e.atMs);
        return o;
    }
};

// Reads the fields of one line; any field missing or of the wrong type makes the whole
// line damaged.
class FieldReader {
  public:
    // ok_ only ever goes from true to false. Accessors still return a default value after a
    // failure, so a caller reads every field and checks ok() once.
    explicit FieldReader(QJsonObject object) : object_(std::move(object)) {}

    bool ok() const { return ok_; }

    std::string text(const char* key, bool required = true) {
        const QJsonValue value = object_.value(key);
        // A present value that is not a string, null included, fails the line even when the field
        // is optional.
        if (value.isUndefined() && !required) {
            return {};
        }
        if (!value.isString()) {
            ok_ = false;
            return {};
        }
        return escapeControlBytes(value.toString().toStdString());
    }

    std::string id(const char* key) {
        std::string value = text(key);
        // An empty key fails the line as well, since an empty key marks an invalid id elsewhere.
        ok_ = ok_ && !value.empty();
        return value;
    }

    std::int64_t number(const char* key, std::int64_t largest) {
        const QJsonValue value = object_.value(key);
        // The -1.0 default puts non-numbers below zero. !(number >= 0.0) also rejects NaN, and the
        // floor check rejects fractions: 12.5 fails, 12.0 gives 12.
        const double number = value.toDouble(-1.0);
        if (!value.isDouble() || !(number >= 0.0) || number > static_cast<double>(largest) ||
            std::floor(number) != number) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::int64_t>(number);
    }

    std::int64_t time(const char* key) { return number(key, kLatestRecordMs); }

    bool flag(const char* key) {
        const QJsonValue value = object_.value(key);
        // A missing or non-bool value fails the line; toBool then returns false.
        ok_ = ok_ && value.isBool();
        return value.toBool();
    }

    ProcessMark process() {
        ProcessMark mark;
        // The limits match the writer: pid fits an int, pidStart fits a double exactly, and boot
        // may be missing.
        mark.pid = number("pid", INT_MAX);
        mark.bootId = text("boot", false);
        mark.startTicks = static_cast<std::uint64_t>(number("pidStart", kLargestExactNumber));
        return mark;
    }

    std::vector<ProbeError> probes(const char* key) {
        std::vector<ProbeError> probes;
        const QJsonValue value = object_.value(key);
        // A missing array reads as no probes. A present one must hold only objects, each with a
        // string "probe"; a bad item fails the whole line.
        if (value.isUndefined()) {
            return probes;
        }
        if (!value.isArray()) {
            ok_ = false;
            return probes;
        }
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isObject()) {
                ok_ = false;
                return probes;
            }
            // The nested reader keeps its own ok flag, so its failure is copied into this one.
            FieldReader probe(item.toObject());
            ProbeError entry{probe.text("probe"), probe.text("error", false)};
            if (!probe.ok()) {
                ok_ = false;
                return probes;
            }
            probes.push_back(std::move(entry));
        }
        return probes;
    }

  private:
    QJsonObject object_;
    bool ok_ = true;
};

std::optional<StoreEvent> readEvent(const QJsonObject& object) {
    FieldReader read(object);
    // A missing or non-string "kind" reads as an empty text and falls to the unknown-kind branch.
    const QString kind = object.value("kind").toString();
    StoreEvent event;
    if (kind == QLatin1String("run-start")) {
        RunStarted e;
        e.run = read.id("run");
        e.atMs = read.time("atMs");
        e.script = read.text("script");
        e.trigger = read.text("trigger");
        e.process = read.process();
        event = std::move(e);
    } else if (kind == QLatin1String("run-end")) {
        RunEnded e;
        e.run = read.id("run");
        e.atMs = read.time("atMs");
        const std::optional<RecordedOutcome> outcome = storedOutcomeFromWord(read.text("outcome"));
        if (!outcome) {
            // An unknown outcome word rejects the line at once, without the other fields.
            return std::nullopt;
        }
        e.outcome = *outcome;
        // The INT_MAX bound keeps this cast to int exact.
        e.line = static_cast<int>(read.number("line", INT_MAX));
        e.command = read.text("command", false);
        e.error = read.text("error", false);
        e.durationMs = read.time("durationMs");
        e.step = read.text("step", false);
        event = std::move(e);
    } else if (kind == QLatin1String("run-verify")) {
        RunVerified e;
        e.run = read.id("run");
        e.text = read.text("text");
        event = std::move(e);
    } else if (kind == QLatin1String("outage-start")) {
        OutageStarted e;
        e.outage = read.id("outage");
        e.atMs = read.time("atMs");
        e.process = read.process();
        e.probes = read.probes("probes");
        e.cause = read.text("cause", false);
        event = std::move(e);
    } else if (kind == QLatin1String("outage-run")) {
        OutageRunMade e;
        e.outage = read.id("outage");
        e.run = read.id("run");
        e.runStartMs = read.time("runStartMs");
        e.recovered = read.flag("recovered");
        e.trigger = read.text("trigger", false);
        e.cause = read.text("cause", false);
        e.step = read.text("step", false);
        e.ended = read.text("ended", false);
        event = std::move(e);
    } else if (kind == QLatin1String("outage-end")) {
        OutageEnded e;
        e.outage = read.id("outage");
        e.atMs = read.time("atMs");
        e.probes = read.probes("probes");
        e.cause = read.text("cause", false);
        event = std::move(e);
    } else {
        return std::nullopt;
    }
    // One check covers every field of whichever branch ran.
    if (!read.ok()) {
        return std::nullopt;
    }
    return event;
}

}  // namespace

std::string formatEventLine(const StoreEvent& event) {
    const QByteArray json =
        QJsonDocument(std::visit(Formatter{}, event)).toJson(QJsonDocument::Compact);
    return std::string(json.constData(), static_cast<std::size_t>(json.size())) + "\n";
}

std::optional<StoreEvent> parseEventLine(std::string_view line) {
    // Blank and whitespace-only lines are rejected before the parser sees them.
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
    // Valid JSON that is not an object, such as an array or a number, is treated as a damaged
    // line.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return readEvent(document.object());
}

}  // namespace vintalo
