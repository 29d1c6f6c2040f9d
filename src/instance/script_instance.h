#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "instance/instance_service.h"
#include "instance/notice_keeper.h"
#include "instance/schedule_keeper.h"
#include "instance/schedule_store.h"
#include "instance/single_instance.h"
#include "schedule/regional_time_format.h"

namespace vintalo {

class Session;

// What one program per script and the kept schedule add to a start, on the desktop and
// headless alike: the claim on the script (a second start hands its start over and ends),
// the schedule the start runs with, and the service that answers later starts. A
// one-shot start (a schedule text with "now") claims nothing and is never handed over:
// its run is its own, beside any other program of the script.
class ScriptInstance {
  public:
    // Claims the script; a start that is handed over has said so on `out` or `err`. The
    // first program of the script judges the command line's schedule text by the rule a
    // second start is judged by (judgeSchedule), and refuses it on `err`, keeping nothing.
    // The notices the line gives are kept as the schedule is (see startNotices).
    ScriptInstance(const std::string& scriptPath, FrontEnd frontEnd,
                   const std::optional<std::string>& scheduleText, const RegionalTimeFormat& format,
                   std::ostream& out, std::ostream& err, const GivenNotices& notices = {});
    ~ScriptInstance();

    bool handedOver() const { return claim_.role == InstanceClaim::Role::HandedOver; }
    // The start goes no further: it was handed over, or its schedule text refused.
    bool endsHere() const { return handedOver() || refused_; }
    // How a start that ends here ends: the handed-over start's code, or 64.
    int exitCode() const { return claim_.exitCode; }

    // The schedule text the program starts with: the command line's (then kept), or the one
    // kept for the script.
    const std::optional<std::string>& startSchedule() const { return startSchedule_; }
    ScheduleKeeper& keeper() { return keeper_; }
    // The notices kept for the script that this start runs with (none when the line gave
    // its own or "--notify off").
    const std::optional<KeptNotices>& keptNotices() const { return keptNotices_; }

    // Answers later starts of the script from now on (when this program holds the claim).
    void serve(Session& session, std::function<void(HandedStart)> onHandedOver,
               std::function<void()> wake);
    // Answers no more: before the session or the event loop goes. A start that comes now
    // finds nobody listening and looks again (a few seconds) until this program has ended
    // and left the script free.
    void stopServing() { service_.reset(); }

  private:
    InstanceClaim claim_;
    RegionalTimeFormat format_;
    ScheduleStore store_;
    ScheduleKeeper keeper_;
    std::optional<std::string> startSchedule_;
    std::optional<KeptNotices> keptNotices_;
    bool refused_ = false;
    std::unique_ptr<InstanceService> service_;
};

}  // namespace vintalo
