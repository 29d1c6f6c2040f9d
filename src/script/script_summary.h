#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vintalo {

// What a script reaches, in a few words for the countdown window: the distinct targets of
// its lines in their order, "telnet 192.168.1.1", "ssh admin@192.168.1.1",
// "http 192.168.1.1", "exec logger", "executar openssl", at most `most` of them and then
// "…", joined by ", ".
// Never a password: an address gives its host and user only, a command line its program.
// Empty when no line reaches anything; nothing when the file cannot be read.
std::optional<std::string> scriptTargets(const std::string& scriptPath, std::size_t most = 2);

}  // namespace vintalo
