/*
 * Runs "capturar ". The name and regular expression are checked, then the text chosen by the run's
 * last answer is fetched through the CaptureTexts callbacks, cut to its tail and searched, and the
 * first group becomes a run value. shownExcerpt prepares the masked, single-line beginnings of
 * texts that the log and the messages show. A missing text or a missing match ends the run after
 * the notifier tells the user.
 */
#include "script/capture_commands.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "log/run_log.h"
#include "script/bounded_regex.h"
#include "secrets/masked_values.h"
#include "secrets/secret_mask.h"

namespace vintalo {

namespace {

// The "(line: N)" suffix of the user messages, with the run's 1-based line number.
std::string lineText(const RunState& run) {
    return "(line: " + std::to_string(run.lineNumber) + ")";
}

}  // namespace

std::string shownExcerpt(const std::string& text, std::size_t bytes) {
    // Masked before it is cut, so that no secret that the cut would split shows in part.
    std::string masked = maskKnownValues(maskSecrets(
        std::string_view(text).substr(0, bytes + ScriptVariables::kMaxValueBytes + 16)));
    // Masking can change the length, so the cut is measured on the masked text; a masked text
    // shorter than `bytes` stays whole.
    std::size_t end = std::min(bytes, masked.size());
    // Backs off over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a lead byte, which is
    // dropped with its character. For example, with `bytes` 200 and a two-byte character at
    // indices 199 and 200, end moves to 199 and 199 bytes remain.
    while (end > 0 && end < masked.size() &&
           (static_cast<unsigned char>(masked[end]) & 0xC0) == 0x80) {
        --end;
    }
    masked.resize(end);
    for (char& c : masked) {
        // Control bytes and DEL become blanks so the excerpt stays on one line of the log or
        // message.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return masked;
}

CaptureCommands::CaptureCommands(CaptureTexts texts, Notifier& notifier)
    : texts_(std::move(texts)), notifier_(notifier) {}

bool CaptureCommands::handles(Keyword keyword) const {
    return keywordFacts(keyword).group == CommandGroup::Capture;
}

CommandOutcome CaptureCommands::execute(Keyword, const std::string& argument, RunState& run) {
    const NamedArgument parts = splitNamedArgument(argument);
    const std::string name(parts.name);
    const std::string pattern(parts.rest);
    if (!isCaptureName(name)) {
        throw std::runtime_error("capturar: \"" + name +
                                 "\" is no name for a value: a letter or _, then up to 63 "
                                 "letters, digits and _");
    }
    if (pattern.empty()) {
        throw std::runtime_error("capturar " + name + ": no regular expression after the name");
    }
    // Compiled before the text is fetched, so a pattern that does not compile throws without
    // touching the answer.
    const BoundedRegex regex(pattern);

    const char* where = nullptr;
    std::string text;
    switch (run.lastAnswer) {
        case CaptureSource::Http:
            where = "the last HTTP answer";
            text = texts_.httpBody();
            break;
        case CaptureSource::Console:
            where = "the console text up to the last esperar";
            text = texts_.consoleText();
            break;
        case CaptureSource::None:
            logEvent("  nothing to capture from: no HTTP answer and no esperar before");
            notifier_.scriptMessage("capturar " + name + " " + lineText(run) +
                                    ": nothing to search (no HTTP answer and no esperar "
                                    "before), script aborted.");
            return CommandOutcome::EndRun;
    }
    // Keeps only the last kMaxLookedAt bytes, so a 5 MiB console text loses its first 1 MiB.
    if (text.size() > kMaxLookedAt) {
        text.erase(0, text.size() - kMaxLookedAt);
    }
    std::optional<std::string> value = regex.firstGroup(text);
    if (!value) {
        const std::string excerpt = shownExcerpt(text, kShownBytes);
        logEvent("  not found in " + std::string(where) + " (" + std::to_string(text.size()) +
                 " bytes), which begins \"" + excerpt + "\"");
        notifier_.scriptMessage("capturar " + name + " " + lineText(run) +
                                ": nothing found in the text that begins \"" + excerpt +
                                "\", script aborted.");
        return CommandOutcome::EndRun;
    }
    const std::size_t length = value->size();
    // Shown before it is kept: a value too long to keep is an error, and never logged.
    const std::string shown = looksLikeSecret(name) ? std::string() : shownExcerpt(*value, 200);
    run.variables.capture(name, std::move(*value));
    // A name that looks like a secret logs the mask instead of the value, unless the value is
    // empty, which logs as an empty quoted text.
    logEvent("  captured " + name + " from " + where + ": " +
             (shown.empty() && length > 0 ? std::string(kSecretMask) : "\"" + shown + "\"") + " (" +
             std::to_string(length) + " bytes)");
    return CommandOutcome::Continue;
}

}  // namespace vintalo
