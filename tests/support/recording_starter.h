#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "script/local_commands.h"

namespace vintalo::test {

// Records the command lines that "exec " would start; the line "fail" throws, as an
// unexpected failure inside a command would.
class RecordingStarter final : public ProcessStarter {
  public:
    void start(const std::string& commandLine) override {
        started.push_back(commandLine);
        if (commandLine == "fail") {
            throw std::runtime_error("falha inesperada");
        }
    }
    std::vector<std::string> started;
};

}  // namespace vintalo::test
