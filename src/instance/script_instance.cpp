#include "instance/script_instance.h"

#include "log/log_line.h"
#include "log/run_log.h"
#include "schedule/schedule_verdict.h"
#include "script/run_outcome.h"

namespace vintalo {

namespace {

bool isOneShot(const std::optional<std::string>& scheduleText, const RegionalTimeFormat& format) {
    return scheduleText && parseSchedule(*scheduleText, format).now;
}

}  // namespace

ScriptInstance::ScriptInstance(const std::string& scriptPath, FrontEnd frontEnd,
                               const std::optional<std::string>& scheduleText,
                               const RegionalTimeFormat& format, std::ostream& out,
                               std::ostream& err, const GivenNotices& notices)
    : claim_(claimInstance({scriptPath, frontEnd, scheduleText, isOneShot(scheduleText, format)},
                           out, err)),
      format_(format),
      store_(ScheduleStore::defaultFile()),
      keeper_(ScheduleKeeper::forScript(store_, scriptPath, format)) {
    // A start handed over has said its one line; its log lines stay in the file.
    endTerminalHold(!handedOver());
    // A handed-over start keeps nothing: the program that took it keeps what it took.
    if (handedOver()) {
        return;
    }
    if (scheduleText) {
        const std::string fault =
            scheduleFaultText(judgeSchedule(parseSchedule(*scheduleText, format_)));
        if (!fault.empty()) {
            logEvent("start refused: " + fault);
            err << ("vintalo_router: " + escapeControlBytes(fault) + ": nothing started (exit " +
                    std::to_string(kExitUsage) + ")\n")
                << std::flush;
            refused_ = true;
            claim_.exitCode = kExitUsage;
            return;
        }
    }
    startSchedule_ = keeper_.startSchedule(scheduleText);
    // A one-shot run keeps no notices, as it keeps no schedule.
    keptNotices_ =
        startNotices(store_, keeper_.scriptPath(), notices, !isOneShot(scheduleText, format_));
}

ScriptInstance::~ScriptInstance() = default;

void ScriptInstance::serve(Session& session, std::function<void(HandedStart)> onHandedOver,
                           std::function<void()> wake) {
    if (claim_.role != InstanceClaim::Role::First || service_) {
        return;
    }
    service_ = std::make_unique<InstanceService>(
        claim_,
        InstanceServiceLinks{session, &keeper_, format_, std::move(onHandedOver), std::move(wake)});
}

}  // namespace vintalo
