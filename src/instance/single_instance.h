#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "instance/instance_message.h"
#include "instance/instance_socket.h"

namespace vintalo {

// The exit code of a start that found the other front end running the same script (the
// desktop program and the user service, say), or a program holding the script that does
// not answer: nothing was handed over, and nothing runs twice.
inline constexpr int kExitOtherInstance = 75;

// How long a second start waits for the running program's answer; a run pumps messages
// often, but a connection attempt may hold it for a while.
inline constexpr int kInstanceAnswerMs = 10000;

// The claim of one start on its script: the first program of a script holds its lock and
// its socket for its whole life; a second start hands its start over and ends.
struct InstanceClaim {
    enum class Role {
        First,       // this program runs the script; `lock` and `listening` are set
        HandedOver,  // another one does; this start ends with `exitCode`
        Unguarded,   // no place for the lock and socket: the program runs unguarded
        OneShot,     // a "now" start: one run of its own, beside any other program
    };
    Role role = Role::Unguarded;
    int exitCode = 0;
    UniqueFd lock;
    // Listens from the claim on, so that a second start that comes during start-up (while
    // the desktop asks for a schedule, say) waits in the queue instead of starting twice.
    UniqueFd listening;
    // The real path of the script, as the requests name it.
    std::string scriptPath;
    FrontEnd frontEnd = FrontEnd::Desktop;
};

struct StartClaim {
    std::string scriptPath;
    FrontEnd frontEnd = FrontEnd::Desktop;
    // The schedule text of the command line, as given.
    std::optional<std::string> scheduleText;
    // The text has "now": the program runs once and ends.
    bool oneShot = false;
};

// Becomes the program of the script, or hands the start to the one that is: what came of
// it goes to `out` (taken over) or `err` (refused, the other front end, no answer) and to
// the run log. A one-shot start (`oneShot`: its schedule text has "now") claims nothing:
// its run, environment, values and exit code are its own, so that one script run for many
// devices at once (cron, timers, a fleet) reaches each of them.
InstanceClaim claimInstance(const StartClaim& start, std::ostream& out, std::ostream& err);

// Asks the program that runs the script at `realScriptPath` for its state; nothing when
// none runs (`error` says why when one seems to, but gave no answer).
std::optional<InstanceAnswer> askInstanceStatus(const std::string& realScriptPath,
                                                std::string& error);

}  // namespace vintalo
