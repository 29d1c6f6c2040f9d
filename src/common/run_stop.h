#pragma once

namespace vintalo {

// Thrown by a message pump when the program has been asked to end while a run goes on
// (a signal in the headless mode): the run stops before its next line or wait pass.
// It derives from no standard exception, so that a handler of ordinary failures
// (`catch (const std::exception&)`) lets it pass rather than report it as one of them.
class RunStopped final {
  public:
    const char* what() const noexcept { return "end requested"; }
};

}  // namespace vintalo
