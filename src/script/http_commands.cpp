#include "script/http_commands.h"

#include <exception>
#include <utility>

#include "common/run_log.h"
#include "http/form_encoding.h"
#include "script/form_field_entry.h"

namespace vintalo {

HttpCommands::HttpCommands(HttpClient& client, Clock& clock) : client_(client), clock_(clock) {}

bool HttpCommands::handles(Keyword keyword) const {
    switch (keyword) {
        case Keyword::HttpUser:
        case Keyword::HttpPass:
        case Keyword::HttpGet:
        case Keyword::PostVar:
        case Keyword::HttpPost:
            return true;
        default:
            return false;
    }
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
    settings.connectTimeoutMs = settings.runTimeoutMs;
    settings.readTimeoutMs = settings.runTimeoutMs;
}

void HttpCommands::get(const std::string& url, RunState& run) {
    try {
        client_.get(url);
    } catch (const std::exception& e) {
        // What the server answered, or whether it did, never matters to the script.
        run.httpFailed = true;
        logEvent(std::string("  GET failed: ") + e.what());
    }
    clock_.sleepMs(kRequestPauseMs);
}

void HttpCommands::post(const std::string& url, RunState& run) {
    // The fields go with this request only, whatever becomes of it.
    const FormFieldList fields = std::exchange(run.formFields, {});
    try {
        client_.post(url, formBody(fields));
    } catch (const std::exception& e) {
        // As for "httpget ".
        run.httpFailed = true;
        logEvent(std::string("  POST failed: ") + e.what());
    }
    clock_.sleepMs(kRequestPauseMs);
}

}  // namespace vintalo
