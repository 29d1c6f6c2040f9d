#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vintalo {

// Standard error as a sink of the run log that never holds the program up: lines go
// through a bounded queue to a writer thread of their own, so a pipe that nobody drains
// (a launcher that never reads it) costs lines, not the run. A line that finds the queue
// full is dropped and counted; the first one that finds room again is preceded by a note
// of how many were dropped there. At the end the queue is given a short time to drain;
// a writer still stuck then is left behind for the process's exit to end.
class StderrSink {
  public:
    static constexpr std::size_t kMaxQueuedBytes = 256 * 1024;
    static constexpr int kDrainMs = 500;
    // The note for `count` lines dropped, with its line end.
    using DropNote = std::function<std::string(std::uint64_t count)>;

    explicit StderrSink(int fd = STDERR_FILENO, DropNote dropNote = {},
                        std::size_t maxQueuedBytes = kMaxQueuedBytes);
    ~StderrSink();
    StderrSink(const StderrSink&) = delete;
    StderrSink& operator=(const StderrSink&) = delete;

    // Queues `line`, which holds its own line end; never blocks on the descriptor.
    void write(std::string line);
    // Lines dropped so far.
    std::uint64_t droppedLines() const;

  private:
    struct State;
    // The writer thread's loop; the state is shared with it, as the thread may outlive
    // the sink.
    static void writeLines(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace vintalo
