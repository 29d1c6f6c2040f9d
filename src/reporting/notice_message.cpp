/*
 * Builds what a notice channel sends for a run event. A webhook gets a JSON body, ntfy gets plain
 * text with Title, Priority and Tags headers, and mail gets a whole message with its own header
 * lines in the body. Text taken from the event or the script's values is masked through
 * maskedText, and headerValue reduces header values to printable ASCII. scriptValues reads up to
 * 1048576 bytes of the script and finds the references that start with kEnvironmentPrefix. It
 * pairs each such name once with its environment value, or with kSecretMask when the name looks
 * secret. jsonBody and plainText then list those pairs.
 */
#include "reporting/notice_message.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "records/record_time.h"
#include "reporting/event_words.h"
#include "script/script_variables.h"
#include "script/substitution.h"
#include "secrets/secret_mask.h"
#include "text/json_text.h"

namespace vintalo {

namespace {

// The most of a script file read for the names of its values.
constexpr std::size_t kMostScriptBytes = 1u << 20;

std::string quoted(const std::string& text) {
    // Masks first and JSON-escapes second, so the mask is escaped like any other text.
    return "\"" + jsonStringContent(maskedText(text)) + "\"";
}

std::string quotedList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        // Adds a comma before every item but the first: once an item follows "[", the size is
        // above 1.
        out += (out.size() > 1 ? "," : "") + quoted(text);
    }
    return out + "]";
}

// A header value of our own text: ASCII only, no line end.
std::string headerValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7f ? ' ' : byte > 0x7f ? '?' : c;
    }
    return out;
}

std::string scriptName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // Takes the part after the last slash; a path without a slash is used whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string title(const RunEvent& event) {
    std::string name(eventName(event.kind));
    // "outage_began" becomes "outage began", so the title reads "Vintalo: outage began (name)".
    std::replace(name.begin(), name.end(), '_', ' ');
    return "Vintalo: " + name + " (" + scriptName(event.scriptPath) + ")";
}

std::string priority(RunEventKind kind) {
    switch (kind) {
        case RunEventKind::CredentialsRefused:
            return "urgent";
        case RunEventKind::OutageEnded:
        case RunEventKind::RunSucceeded:
            return "default";
        // RunFailed, OutageBegan and BudgetExhausted fall here and get "high".
        default:
            return "high";
    }
}

std::string jsonBody(const RunEvent& event, const std::string& id,
                     const std::vector<NamedValue>& values) {
    // The event name is inserted unquoted because eventName's names hold nothing that JSON needs
    // escaped.
    std::string out = "{\"event\":\"" + std::string(eventName(event.kind)) + "\"";
    out += ",\"id\":" + quoted(id);
    out += ",\"script\":" + quoted(event.scriptPath);
    out += ",\"values\":{";
    bool first = true;
    for (const auto& [name, value] : values) {
        out += (first ? "" : ",") + quoted(name) + ":" + quoted(value);
        first = false;
    }
    out += "}";
    out += ",\"summary\":" + quoted(eventSentence(event));
    out += ",\"start\":" + quoted(isoLocalTime(event.startMs));
    out += ",\"end\":" + quoted(isoLocalTime(event.endMs));
    // Integer division truncates: 90999 ms gives 90.
    out += ",\"duration_seconds\":" + std::to_string(event.durationMs / 1000);
    if (!event.trigger.empty()) {
        out += ",\"trigger\":" + quoted(event.trigger);
    }
    if (!event.outcome.empty()) {
        out += ",\"outcome\":" + quoted(event.outcome);
    }
    // The line and command are written only when a line is known; the command may then be "".
    if (event.line > 0) {
        out += ",\"line\":" + std::to_string(event.line);
        out += ",\"command\":" + quoted(event.command);
    }
    if (!event.error.empty()) {
        out += ",\"error\":" + quoted(event.error);
    }
    // Outage fields appear only for outage kinds, and fixed_by only for an ended outage. An empty
    // cause is written as "".
    if (event.kind == RunEventKind::OutageBegan || event.kind == RunEventKind::OutageEnded) {
        out += ",\"cause\":" + quoted(event.cause);
        out += ",\"steps\":" + quotedList(event.steps);
        if (event.kind == RunEventKind::OutageEnded) {
            out += ",\"fixed_by\":" + quoted(event.fixedBy);
        }
        out += ",\"probe_errors\":" + quotedList(event.probeErrors);
    }
    return out + "}";
}

std::string plainText(const RunEvent& event, const std::vector<NamedValue>& values) {
    // eventSentence has already masked the sentence; the script path and every name and value are
    // masked here.
    std::string text = eventSentence(event) + "\n\nScript: " + maskedText(event.scriptPath) + "\n";
    for (const auto& [name, value] : values) {
        text += maskedText(name) + ": " + maskedText(value) + "\n";
    }
    return text;
}

}  // namespace

NoticeMessage noticeMessage(const RunEvent& event, NoticeChannel channel, const std::string& id,
                            const std::vector<NamedValue>& values, const std::string& address) {
    NoticeMessage message;
    // No default case: any other channel leaves the message empty. Mail carries its headers in the
    // body and sets no contentType.
    switch (channel) {
        case NoticeChannel::Webhook:
            message.contentType = "application/json";
            message.headers.push_back("Notice-Id: " + headerValue(id));
            message.body = jsonBody(event, id, values);
            break;
        case NoticeChannel::Ntfy:
            message.contentType = "text/plain; charset=utf-8";
            message.headers.push_back("Title: " + headerValue(maskedText(title(event))));
            message.headers.push_back("Priority: " + priority(event.kind));
            message.headers.push_back("Tags: " + std::string(eventName(event.kind)));
            message.headers.push_back("Notice-Id: " + headerValue(id));
            message.body = plainText(event, values);
            break;
        case NoticeChannel::Mail:
            // The address was checked at the start: no line end, no second recipient.
            message.body = "To: " + address +
                           "\nSubject: " + headerValue(maskedText(title(event))) +
                           "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
                           "Content-Transfer-Encoding: 8bit\nX-Vintalo-Notice-Id: " +
                           headerValue(id) + "\n\n" + plainText(event, values);
            break;
    }
    return message;
}

std::vector<NamedValue> scriptValues(const std::string& scriptPath) {
    // A missing file reads nothing, gcount is 0, and no values result. From a longer file only the
    // first 1048576 bytes are searched.
    std::ifstream in(scriptPath, std::ios::binary);
    std::string text;
    text.resize(kMostScriptBytes);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    std::vector<NamedValue> values;
    for (const VariableReference& reference : findReferences(text)) {
        // rfind starting at 0 can only match at the start, so this is a prefix test.
        if (reference.name.rfind(kEnvironmentPrefix, 0) != 0) {
            continue;
        }
        const std::string name = reference.name.substr(kEnvironmentPrefix.size());
        // A name referenced more than once is listed only once, where it first appears.
        if (std::any_of(values.begin(), values.end(),
                        [&](const NamedValue& known) { return known.first == name; })) {
            continue;
        }
        // An unset variable gives "", unless the name looks secret, in which case the mask is used
        // either way.
        const char* value = std::getenv(name.c_str());
        values.emplace_back(name, looksLikeSecret(name) ? std::string(kSecretMask)
                                                        : std::string(value ? value : ""));
    }
    return values;
}

}  // namespace vintalo
