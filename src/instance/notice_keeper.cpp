/*
 * Decides which --notify settings a start runs with, and turns kept ones into NoticeSettings.
 * startNotices stores what a keeping start gives, or loads what is kept. addKeptNotices then adds
 * the returned kept notices to the settings.
 */
#include "instance/notice_keeper.h"

#include "log/run_log.h"
#include "reporting/event_words.h"
#include "reporting/notice_target.h"

namespace vintalo {

std::optional<KeptNotices> startNotices(ScheduleStore& store, const std::string& realScriptPath,
                                        const GivenNotices& given, bool keeps) {
    if (given.off || !given.words.targets.empty()) {
        // A start that keeps nothing runs with its own targets and leaves the store untouched.
        if (!keeps) {
            return std::nullopt;
        }
        const std::optional<KeptNotices> kept =
            given.off ? std::nullopt : std::optional<KeptNotices>(given.words);
        if (!store.saveNotices(realScriptPath, kept)) {
            logEvent("the notices cannot be kept: " + store.file() + " cannot be written");
        } else {
            logEvent(given.off ? "--notify off: no notices kept for this script"
                               : "the --notify targets are kept for this script");
        }
        return std::nullopt;
    }
    // Loading happens only when nothing was given, whether the start keeps or not.
    std::optional<KeptNotices> kept = store.loadNotices(realScriptPath);
    if (kept) {
        logEvent("no --notify given: the " + std::to_string(kept->targets.size()) +
                 " notice target(s) kept for this script");
        if (store.openToOthers()) {
            logEvent(store.file() + " holds notice targets and others can read it: chmod 600 " +
                     store.file());
        }
    }
    return kept;
}

void addKeptNotices(const KeptNotices& kept, NoticeSettings& settings) {
    // The sendmail path is looked up only when unset, and before parsing, because mail targets are
    // checked against it.
    if (settings.sendmailPath.empty()) {
        settings.sendmailPath = findSendmail();
    }
    for (const std::string& text : kept.targets) {
        const ParsedNoticeTarget parsed = parseNoticeTarget(text, settings.sendmailPath);
        if (parsed.target) {
            settings.targets.push_back(*parsed.target);
        } else {
            logEvent("a kept notice target is left out: " + maskedNoticeTarget(text) +
                     " no longer passes");
        }
    }
    if (kept.events) {
        std::string error;
        if (const auto events = parseEventList(*kept.events, error)) {
            // A kept list that parses replaces the events in settings as a whole.
            settings.events = *events;
        } else {
            logEvent("the kept --notify-on list is left out: " + error);
        }
    }
}

}  // namespace vintalo
