/*
 * Runs the HTTP commands, either by changing the client's settings or by sending requests through
 * it. RunState carries, between commands, the form fields, the JSON or XML body waiting for the
 * next POST, and the failure flags. Requests go through operate, which pumps messages while the
 * client waits and turns exceptions into logged run state. A refused credential ends the run,
 * while any other request failure only notes it. Bad httpheader, httpjson or httpxml input throws
 * std::runtime_error. startOfRun resets the settings a script may change.
 */
#include "script/http_commands.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "http/form_encoding.h"
#include "http/http_error.h"
#include "log/run_log.h"
#include "script/form_field_entry.h"
#include "script/header_argument.h"
#include "script/post_body.h"
#include "script/substitution.h"
#include "script/xml_check.h"
#include "text/ascii.h"
#include "text/json_text.h"

namespace vintalo {

namespace {

constexpr const char* kJsonContentType = "application/json";
constexpr const char* kXmlContentType = "text/xml; charset=\"utf-8\"";

}  // namespace

HttpCommands::HttpCommands(HttpClient& client, Clock& clock, MessagePump& pump)
    : client_(client), clock_(clock), pump_(pump) {}

bool HttpCommands::handles(Keyword keyword) const {
    // Routed by the group in the keyword table, so every row of CommandGroup::Http comes here.
    return keywordFacts(keyword).group == CommandGroup::Http;
}

CommandOutcome HttpCommands::execute(Keyword keyword, const std::string& argument, RunState& run) {
    HttpSettings& settings = client_.settings();
    switch (keyword) {
        case Keyword::HttpUser:
            // Either of httpuser and httppass turns basic authentication on. startOfRun turns it
            // off again.
            settings.basicAuthentication = true;
            settings.user = argument;
            break;
        case Keyword::HttpPass:
            settings.basicAuthentication = true;
            settings.password = argument;
            break;
        case Keyword::HttpPin:
            // Checked when an https request uses it; an empty one turns pinning off.
            settings.tls.pinnedKeys = argument;
            break;
        case Keyword::HttpGet:
            get(argument, run);
            break;
        case Keyword::PostVar: {
            // Split as written, so that a value holding "=" stays whole; without a
            // reference the fields are encoded from the argument itself, not from copies.
            std::string entry;
            // Only an argument holding "${" goes through substitution.
            if (argument.find("${") == std::string::npos) {
                entry = formFieldEntry(argument);
            } else {
                const auto [name, value] = substituteFormField(argument, run.variables.lookup());
                entry = encodeFormValue(name) + "=" + encodeFormValue(value);
            }
            run.formFields.push_back(std::move(entry));
            break;
        }
        case Keyword::HttpPost:
            post(argument, run);
            break;
        case Keyword::HttpHeader:
            header(argument);
            break;
        case Keyword::HttpJson:
            json(argument, run);
            break;
        case Keyword::HttpXml:
            xml(argument, run);
            break;
        default:
            break;
    }
    // credentialsRefused is set in operate, so the command whose request was refused ends the run.
    return run.credentialsRefused ? CommandOutcome::EndRun : CommandOutcome::Continue;
}

void HttpCommands::startOfRun() {
    HttpSettings& settings = client_.settings();
    settings.basicAuthentication = false;
    settings.tls.pinnedKeys.clear();
    // Both time-outs start each run at runTimeoutMs.
    settings.connectTimeoutMs = settings.runTimeoutMs;
    settings.readTimeoutMs = settings.runTimeoutMs;
    settings.extraHeaders.clear();
    client_.forgetLastBody();
}

void HttpCommands::operate(const char* method, RunState& run,
                           const std::function<void()>& operation) {
    // The client keeps no pointer to this object beyond the operation.
    struct Pumping {
        HttpClient& client;
        // The guard clears the idle callback on every exit from operate, including an exception
        // not caught here. The client never calls the pump after operate returns.
        ~Pumping() { client.setIdle(nullptr); }
    };
    client_.setIdle([this] { pump_.pump(); });
    const Pumping pumping{client_};
    try {
        operation();
    } catch (const HttpCredentialsRefused& e) {
        // Never tried again in this run: a router may lock the account after a few.
        run.credentialsRefused = true;
        // The run ends at the current command. The failure text and the log line both carry the
        // server's message.
        run.endedAt = run.command;
        run.failure = std::string(method) + " failed: " + e.what();
        logEvent(std::string("  ") + method + " failed: " + e.what() + ": credentials refused");
    } catch (const std::exception& e) {
        // What the server answered, or whether it did, never matters to the script. A
        // stop during the wait is no std::exception: it passes, and no pause follows.
        run.httpFailed = true;
        logEvent(std::string("  ") + method + " failed: " + e.what());
        // The failure is logged and noted on the run, and execute still returns Continue.
        run.noteFailure(std::string(method) + " failed: " + e.what());
    }
}

void HttpCommands::get(const std::string& url, RunState& run) {
    operate("GET", run, [&] { client_.get(url); });
    // The pause follows a failure caught in operate too. An exception that leaves operate skips
    // it.
    clock_.sleepMs(kRequestPauseMs);
}

void HttpCommands::post(const std::string& url, RunState& run) {
    // The fields and the JSON go with this request only, whatever becomes of it.
    const FormFieldList fields = std::exchange(run.formFields, {});
    const std::optional<std::string> json = std::exchange(run.jsonBody, std::nullopt);
    const std::optional<std::string> xml = std::exchange(run.xmlBody, std::nullopt);
    // The JSON and the XML take each other's place as they come: one of them at most is here.
    const PostBody body = sentPostBody(json ? 1 : 0, xml ? 1 : 0);
    // Form fields collected for a POST that sends JSON or XML are dropped, and the log says so.
    if (body != PostBody::Form && !fields.empty()) {
        logEvent(body == PostBody::Json
                     ? "  the postvar fields are not sent: the body is the JSON of httpjson"
                     : "  the postvar fields are not sent: the body is the XML of httpxml");
    }
    operate("POST", run, [&] {
        switch (body) {
            case PostBody::Xml:
                client_.post(url, *xml, kXmlContentType);
                break;
            case PostBody::Json:
                client_.post(url, *json, kJsonContentType);
                break;
            case PostBody::Form:
                client_.post(url, formBody(fields));
                break;
        }
    });
    clock_.sleepMs(kRequestPauseMs);
}

void HttpCommands::header(const std::string& argument) {
    const std::optional<HeaderArgument> header = readHeaderArgument(argument);
    if (!header) {
        // The message quotes the text before the first colon, or the whole argument when it has
        // none.
        throw std::runtime_error("httpheader: \"" + argument.substr(0, argument.find(':')) +
                                 "\" is no header name: give NAME: VALUE");
    }
    const std::string& name = header->name;
    if (isRefusedHeader(name)) {
        throw std::runtime_error("httpheader: the header " + name +
                                 " is refused: the program sets it itself (for Authorization, "
                                 "use httpuser and httppass)");
    }
    // A line break would start a header of the value's own.
    if (header->value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        throw std::runtime_error("httpheader " + name + ": the value must be one line");
    }
    const std::string lower = lowerAscii(name);
    std::vector<std::string>& headers = client_.settings().extraHeaders;
    // Any earlier header of the same name, in any letter case, is removed first, so a later line
    // replaces it. For example, "httpheader x-a: 1" then "httpheader X-A: 2" leaves only "X-A: 2".
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [&](const std::string& line) {
                                     return lowerAscii(line.substr(0, line.find(':'))) == lower;
                                 }),
                  headers.end());
    if (header->value.empty()) {
        logEvent("  header " + name + " removed");
        return;
    }
    headers.push_back(name + ": " + header->value);
    logEvent("  header " + name + " set for the rest of the run");
}

void HttpCommands::json(const std::string& argument, RunState& run) {
    std::string body = substituteJson(argument, run.variables.lookup());
    // The check runs after substitution, on the text that will be sent.
    if (const std::optional<std::string> error = jsonTextError(body)) {
        throw std::runtime_error("httpjson: not JSON: " + *error);
    }
    logEvent("  the next httppost sends " + std::to_string(body.size()) + " bytes of JSON");
    // Whichever of httpjson and httpxml came last becomes the POST body.
    if (run.xmlBody) {
        logEvent("  the XML of the httpxml before is not sent");
        run.xmlBody.reset();
    }
    run.jsonBody = std::move(body);
}

void HttpCommands::xml(const std::string& argument, RunState& run) {
    std::string body = substituteXml(argument, run.variables.lookup());
    if (const std::optional<std::string> error = xmlTextError(body)) {
        // Unlike httpjson's, this message names the script line.
        throw std::runtime_error("httpxml on line " + std::to_string(run.lineNumber) +
                                 ": not well-formed XML: " + *error);
    }
    logEvent("  the next httppost sends " + std::to_string(body.size()) + " bytes of XML");
    if (run.jsonBody) {
        logEvent("  the JSON of the httpjson before is not sent");
        run.jsonBody.reset();
    }
    run.xmlBody = std::move(body);
}

}  // namespace vintalo
