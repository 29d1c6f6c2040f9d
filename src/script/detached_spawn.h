#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vintalo {

// How starting a program went: its pid, or why it could not start.
struct SpawnResult {
    pid_t pid = -1;
    std::string error;
};

// Starts the program words[0] (looked up on PATH when it holds no "/") with the other
// words as its arguments, and does not wait for it: it runs as the grandchild of this
// process, in a session of its own, adopted by init, so no zombie is left behind. It
// gets standard input, output and error and no other descriptor of ours (not the run
// log, the script file or a connection), default signal handling and an empty signal
// mask. The result comes once the program has been executed, or has failed to be.
SpawnResult spawnDetached(const std::vector<std::string>& words);

}  // namespace vintalo
