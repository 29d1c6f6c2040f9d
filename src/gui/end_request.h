#pragma once

namespace vintalo {

// The one way the program ends. The request stops nothing at once: the message loop
// stops when control returns to it, and the schedule dialog open at that moment closes
// as if cancelled. A run goes on to its end, since it pumps messages rather than running
// an event loop, and a message box waits for its answer the same way, so that no box is
// lost to the end (see program_modal.h). A request made before the loop has started is
// kept in the flag, which the start-up checks before it enters the loop.
class EndRequest {
  public:
    void request();
    bool requested() const { return requested_; }

  private:
    bool requested_ = false;
};

}  // namespace vintalo
