#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/store_file.h"

namespace vintalo {

// Where the program that runs a script can be found: a socket and a lock file named after
// a hash of the script's real path.
struct InstancePlace {
    std::string socketPath;
    std::string lockPath;
};

// The folder $XDG_RUNTIME_DIR/vintalo (or /tmp/vintalo-UID where there is no runtime
// folder), made with mode 0700 when it is missing. It must be a directory of this user,
// not a symbolic link, that nobody else may enter; otherwise nothing, with `error`.
std::optional<InstancePlace> instancePlace(const std::string& realScriptPath, std::string& error);

// "instance-" and 16 hex digits of a 64-bit FNV-1a hash of the path.
std::string instanceName(const std::string& realScriptPath);

// Takes the lock file's exclusive lock, held for as long as the descriptor is open (the
// system drops it when the process ends, however it ends). Invalid when another process
// holds it (`error` empty) or the file cannot be opened (`error` says why).
UniqueFd takeInstanceLock(const std::string& lockPath, std::string& error);

// A listening socket at `socketPath`, mode 0600, after removing what a program that died
// left there; call only while holding the lock.
UniqueFd listenAt(const std::string& socketPath, std::string& error);

// Whether the process at the other end of the connected socket runs as this user.
bool peerIsSameUser(int fd);

// Connects to the program at `socketPath`, sends `message` and reads one line of answer,
// all within `timeoutMs`.
struct InstanceExchange {
    std::optional<std::string> answer;
    // Nobody listens there: the socket is missing, or its program has ended.
    bool nobodyListens = false;
    std::string error;
};
InstanceExchange exchangeWithInstance(const std::string& socketPath, const std::string& message,
                                      int timeoutMs);

}  // namespace vintalo
