#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vintalo {

// The path of the program `name` as execvp would find it (on PATH when it holds no "/"),
// looked up before forking: after a fork in a threaded process the child may only make
// async-signal-safe calls. Nothing when PATH holds no such executable file.
std::optional<std::string> programPath(const std::string& name);

// The words of a command line as argv for execv, pointing into `words`, ended by nullptr.
std::vector<char*> argumentVector(std::vector<std::string>& words);

// The highest descriptor number to close, read before forking.
unsigned int descriptorLimit();

// In a forked child: default handling for every signal and an empty signal mask, every
// descriptor above standard error closed on exec, then the program `path`. When the exec
// fails, its errno goes to `report` and the child ends with 127. Async-signal-safe.
[[noreturn]] void execProgram(const char* path, char* const* argv, int report, unsigned int limit);

// Reads exactly `size` bytes, through interruptions; false at an end or error before.
bool readWhole(int fd, void* data, std::size_t size);

}  // namespace vintalo
