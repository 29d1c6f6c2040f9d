/*
 * Puts run events into words: a name for each kind, a bit set parsed from a --notify-on list, and
 * one masked sentence per event. eventSentence assembles its text from the fields that belong to
 * the event's kind, then passes the whole line through maskedText. maskedText applies maskSecrets
 * and then maskKnownValues. parseEventList accepts a name only if its kind's bit is in
 * kNoticeEvents, so "run_succeeded" is refused there even though eventName produces it.
 */
#include "reporting/event_words.h"

#include "records/record_time.h"
#include "secrets/masked_values.h"
#include "secrets/secret_mask.h"
#include "text/duration_text.h"

namespace vintalo {

namespace {

// Lists every kind, so parseEventList can compare a name against eventName of each one.
constexpr RunEventKind kKinds[] = {
    RunEventKind::RunSucceeded, RunEventKind::RunFailed,          RunEventKind::OutageBegan,
    RunEventKind::OutageEnded,  RunEventKind::CredentialsRefused, RunEventKind::BudgetExhausted,
};

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        // Puts "; " only between items; an empty vector gives "".
        out += (out.empty() ? "" : "; ") + text;
    }
    return out;
}

}  // namespace

std::string_view eventName(RunEventKind kind) {
    switch (kind) {
        case RunEventKind::RunSucceeded:
            return "run_succeeded";
        case RunEventKind::RunFailed:
            return "run_failed";
        case RunEventKind::OutageBegan:
            return "outage_began";
        case RunEventKind::OutageEnded:
            return "outage_ended";
        case RunEventKind::CredentialsRefused:
            return "credentials_refused";
        case RunEventKind::BudgetExhausted:
            return "budget_exhausted";
    }
    // Reached only for a value that matches none of the enumerators.
    return "run_failed";
}

EventSet eventBit(RunEventKind kind) {
    // The bit's position is the kind's underlying value.
    return 1u << static_cast<unsigned>(kind);
}

std::optional<EventSet> parseEventList(const std::string& text, std::string& error) {
    EventSet set = 0;
    std::size_t start = 0;
    for (;;) {
        // Splits on commas with no trimming, so "run_failed, outage_ended" fails on "
        // outage_ended". An empty list, or a trailing comma, yields an empty name that matches
        // nothing and sets the error. A repeated name just sets the same bit again.
        const std::size_t comma = text.find(',', start);
        const std::string name =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const RunEventKind kind : kKinds) {
            if ((eventBit(kind) & kNoticeEvents) != 0 && name == eventName(kind)) {
                set |= eventBit(kind);
                known = true;
            }
        }
        if (!known) {
            error = "--notify-on: \"" + name +
                    "\" is none of run_failed, outage_began, outage_ended, "
                    "credentials_refused, budget_exhausted";
            return std::nullopt;
        }
        // No comma left means this was the last name, so the set is complete.
        if (comma == std::string::npos) {
            return set;
        }
        start = comma + 1;
    }
}

std::string maskedText(const std::string& text) {
    // Masks the secrets first, then the known values.
    return maskKnownValues(maskSecrets(text));
}

std::string eventSentence(const RunEvent& event) {
    std::string text;
    switch (event.kind) {
        case RunEventKind::RunSucceeded:
            text = "run completed (" + event.trigger + ")";
            break;
        case RunEventKind::RunFailed:
            text = "run failed (" + event.trigger + "): " + event.outcome;
            // The line, and inside it the command, are added only when a line number is known.
            if (event.line > 0) {
                text += " at line " + std::to_string(event.line);
                if (!event.command.empty()) {
                    text += " (" + event.command + ")";
                }
            }
            if (!event.error.empty()) {
                text += ": " + event.error;
            }
            break;
        case RunEventKind::OutageBegan:
            text = "outage began at " + localDateTime(event.startMs);
            if (!event.cause.empty()) {
                text += " (cause: " + event.cause + ")";
            }
            if (!event.probeErrors.empty()) {
                text += ": " + joined(event.probeErrors);
            }
            break;
        case RunEventKind::OutageEnded:
            text = "outage ended after " + durationText(event.durationMs) + " (from " +
                   localDateTime(event.startMs) + ")";
            if (!event.cause.empty()) {
                text += ", cause: " + event.cause;
            }
            if (!event.steps.empty()) {
                text += ", steps: " + joined(event.steps);
            }
            // An empty fixedBy is read as the line coming back without any step fixing it.
            text += event.fixedBy.empty() ? ", back by itself" : ", fixed by " + event.fixedBy;
            break;
        case RunEventKind::CredentialsRefused:
            text = "credentials refused" + (event.error.empty() ? "" : ": " + event.error);
            break;
        case RunEventKind::BudgetExhausted:
            text = "budget exhausted" + (event.error.empty() ? "" : ": " + event.error);
            break;
    }
    // Masking the finished sentence covers every field that went into it: trigger, outcome, error,
    // cause, steps and probe errors.
    return maskedText(text);
}

}  // namespace vintalo
