#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/message_pump.h"

namespace vintalo {

// The bounds of a program the script waits for.
struct ProgramLimits {
    // From the start until it is asked to end (SIGTERM).
    std::int64_t timeLimitMs = 30000;
    // From SIGTERM until it is killed (SIGKILL).
    std::int64_t graceMs = 2000;
    // Standard output beyond this ends it.
    std::size_t maxOutputBytes = 64 * 1024;
    // The pause between two looks at the program, with the messages pumped in each.
    std::int64_t sliceMs = 10;
};

// How a waited program ended.
struct ProgramEnd {
    enum class Kind {
        Exited,      // `code` is its exit status
        Signalled,   // `code` is the signal that ended it
        TimedOut,    // it ran past the time limit and was ended
        Flooded,     // it wrote more than the output limit and was ended
        NotStarted,  // `why` says why
    };
    Kind kind = Kind::NotStarted;
    int code = 0;
    // Ended by SIGKILL after the grace, rather than by SIGTERM (TimedOut, Flooded).
    bool killed = false;
    std::string output;  // what it wrote to standard output, at most the limit
    std::string why;
};

// Runs the program words[0] (looked up on PATH when it holds no "/") with the other words
// as its arguments and waits for it, in slices of `clock` between which `pump` runs, so
// that the user interface stays alive. The program gets /dev/null as standard input, a
// pipe as standard output (collected) and one as standard error (each line given to
// `errorLine`), no other descriptor of ours, default signal handling and an empty signal
// mask, in a process group of its own. Past the time limit or the output limit the group
// is sent SIGTERM, and SIGKILL after the grace. A stop (RunStopped from the pump) kills
// the group at once and passes on; nothing is left running or unreaped by a return or a
// throw.
ProgramEnd runWaitedProgram(const std::vector<std::string>& words, const ProgramLimits& limits,
                            Clock& clock, MessagePump& pump,
                            const std::function<void(const std::string&)>& errorLine);

}  // namespace vintalo
