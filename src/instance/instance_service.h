#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instance/instance_server.h"
#include "instance/single_instance.h"
#include "schedule/regional_time_format.h"
#include "session/trigger.h"

namespace vintalo {

// The state of watch mode as --status prints it: the probes, the open outage, the next
// possible run and what holds it back.
std::vector<std::string> watchStatusLines(const WatchState& watch);

class ScheduleKeeper;
class Session;

// What a second start handed over, once it has been done.
enum class HandedStart {
    NothingGiven,      // a start without a schedule text
    ScheduleReplaced,  // its schedule text replaced the session's
    RunNow,            // "now!": the script runs
    Countdown,         // "now": the countdown starts
};

struct InstanceServiceLinks {
    Session& session;
    // Where a handed schedule is kept; null keeps nothing.
    ScheduleKeeper* keeper = nullptr;
    RegionalTimeFormat timeFormat;
    // After a start was taken over (the desktop tells the user).
    std::function<void(HandedStart)> onHandedOver = nullptr;
    // After the schedule changed or a countdown began from outside: the headless tick,
    // which sleeps until the next entry, wakes.
    std::function<void()> wake = nullptr;
};

// The first program of a script, answering the starts that come after it: a schedule text
// replaces the session's schedule (and is kept), "now!" runs the script, "now" starts the
// countdown, a text judgeSchedule refuses is refused; a start of the other front end is
// turned away, and --status gets the session's state.
class InstanceService {
  public:
    // Serves the claim's socket; the claim must be the first.
    InstanceService(InstanceClaim& claim, InstanceServiceLinks links);
    ~InstanceService();

    // The answer to one request line, and what is done once it is out.
    InstanceServer::Handled handle(const std::string& requestLine);

  private:
    InstanceAnswer answerWithState(InstanceAnswer::Result result, std::string message) const;
    InstanceServer::Handled takeStart(const std::optional<std::string>& scheduleText);

    InstanceClaim& claim_;
    InstanceServiceLinks links_;
    std::unique_ptr<InstanceServer> server_;
};

}  // namespace vintalo
