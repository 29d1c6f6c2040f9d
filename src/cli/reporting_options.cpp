/*
 * Reads the four reporting options into ReportingSettings and returns true for any of them, even
 * when it sets an error. It returns false only for any other option, so the caller can go on
 * matching. A value is checked when it is read: --notify targets are parsed, --heartbeat URLs are
 * resolved, --notify-on events are listed. Error texts that could hold a URL are passed through
 * maskSecrets.
 */
#include "cli/reporting_options.h"

#include "http/http_error.h"
#include "http/http_url.h"
#include "secrets/secret_mask.h"
#include "text/ascii.h"

namespace vintalo {

bool readReportingOption(const std::string& arg, const std::string* value,
                         ReportingSettings& settings, bool& eventsGiven, std::string& error) {
    if (arg == "--notify") {
        if (value == nullptr) {
            error =
                "--notify needs http://URL, https://URL, ntfy+https://HOST/TOPIC or "
                "mailto:ADDRESS";
            return true;
        }
        // sendmail is looked up once, at the first --notify, and the path is reused for every
        // later target.
        if (settings.notices.sendmailPath.empty()) {
            settings.notices.sendmailPath = findSendmail();
        }
        const ParsedNoticeTarget parsed = parseNoticeTarget(*value, settings.notices.sendmailPath);
        if (!parsed.target) {
            // The parse error may quote the URL with its credentials, so it is masked before it
            // reaches the message.
            error = "--notify: " + maskSecrets(parsed.error);
        } else {
            settings.notices.targets.push_back(*parsed.target);
        }
        return true;
    }
    if (arg == "--notify-on") {
        // Set whatever the value turns out to be, so the caller knows --notify-on appeared even
        // when it failed.
        eventsGiven = true;
        if (value == nullptr) {
            error = "--notify-on needs a list of events, such as run_failed,outage_ended";
        } else if (const auto events = parseEventList(*value, error)) {
            settings.notices.events = *events;
        }
        return true;
    }
    if (arg == "--heartbeat") {
        // A missing value becomes "", which fails both prefix tests, so it gets the same message
        // as a wrong scheme.
        const std::string lower = value != nullptr ? lowerAscii(*value) : "";
        if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
            error = "--heartbeat needs an http:// or https:// URL";
            return true;
        }
        try {
            // Called only as a check: an HttpError refuses the URL, and the URL is stored only
            // when no error is thrown.
            resolveHttpUrl(*value, "");
            settings.notices.heartbeats.push_back(*value);
        } catch (const HttpError& refused) {
            error = "--heartbeat: " + maskSecrets(refused.what());
        }
        return true;
    }
    if (arg == "--metrics-file") {
        if (value == nullptr || value->empty()) {
            error = "--metrics-file needs the path of a file";
        } else {
            settings.metricsFile = *value;
        }
        return true;
    }
    // Not a reporting option: nothing is changed and the caller tries its other readers.
    return false;
}

}  // namespace vintalo
