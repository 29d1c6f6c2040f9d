#pragma once

#include <stdexcept>

namespace vintalo {

// Thrown by a message pump when the program has been asked to end while a run goes on
// (a signal in the headless mode): the run stops before its next line or wait pass.
class RunStopped : public std::runtime_error {
  public:
    RunStopped() : std::runtime_error("end requested") {}
};

}  // namespace vintalo
