#pragma once

namespace vintalo {

// The one way the program ends. The request stops nothing at once: the message loop
// stops when control returns to it, and a modal dialog open at that moment closes as
// if cancelled. A request made before the loop has started is kept in the flag, which
// the start-up checks before it enters the loop.
class EndRequest {
  public:
    void request();
    bool requested() const { return requested_; }

  private:
    bool requested_ = false;
};

}  // namespace vintalo
