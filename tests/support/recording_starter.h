#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "script/local_commands.h"

namespace vintalo::test {

// Records the command lines that "exec " would start; the line "fail" throws, as an
// unexpected failure inside a command would, and "missing" cannot be started.
class RecordingStarter final : public ProcessStarter {
  public:
    std::string start(const std::string& commandLine) override {
        started.push_back(commandLine);
        if (commandLine == "fail") {
            throw std::runtime_error("falha inesperada");
        }
        return commandLine == "missing" ? "could not start missing: not found on PATH"
                                        : std::string();
    }
    std::vector<std::string> started;
};

}  // namespace vintalo::test
