#include "script/http_commands.h"

#include <exception>
#include <utility>

#include "common/run_log.h"
#include "http/form_encoding.h"
#include "script/form_field_entry.h"

namespace vintalo {

HttpCommands::HttpCommands(HttpClient& client, Clock& clock, MessagePump& pump)
    : client_(client), clock_(clock), pump_(pump) {}

bool HttpCommands::handles(Keyword keyword) const {
    return keywordFacts(keyword).group == CommandGroup::Http;
}

CommandOutcome HttpCommands::execute(Keyword keyword, const std::string& argument, RunState& run) {
    HttpSettings& settings = client_.settings();
    switch (keyword) {
        case Keyword::HttpUser:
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
        case Keyword::PostVar:
            run.formFields.push_back(formFieldEntry(argument));
            break;
        case Keyword::HttpPost:
            post(argument, run);
            break;
        default:
            break;
    }
    return CommandOutcome::Continue;
}

void HttpCommands::startOfRun() {
    HttpSettings& settings = client_.settings();
    settings.basicAuthentication = false;
    settings.tls.pinnedKeys.clear();
    settings.connectTimeoutMs = settings.runTimeoutMs;
    settings.readTimeoutMs = settings.runTimeoutMs;
}

void HttpCommands::operate(const char* method, RunState& run,
                           const std::function<void()>& operation) {
    // The client keeps no pointer to this object beyond the operation.
    struct Pumping {
        HttpClient& client;
        ~Pumping() { client.setIdle(nullptr); }
    };
    client_.setIdle([this] { pump_.pump(); });
    const Pumping pumping{client_};
    try {
        operation();
    } catch (const std::exception& e) {
        // What the server answered, or whether it did, never matters to the script.
        run.httpFailed = true;
        logEvent(std::string("  ") + method + " failed: " + e.what());
        run.noteFailure(std::string(method) + " failed: " + e.what());
    }
}

void HttpCommands::get(const std::string& url, RunState& run) {
    operate("GET", run, [&] { client_.get(url); });
    clock_.sleepMs(kRequestPauseMs);
}

void HttpCommands::post(const std::string& url, RunState& run) {
    // The fields go with this request only, whatever becomes of it.
    const FormFieldList fields = std::exchange(run.formFields, {});
    operate("POST", run, [&] { client_.post(url, formBody(fields)); });
    clock_.sleepMs(kRequestPauseMs);
}

}  // namespace vintalo
