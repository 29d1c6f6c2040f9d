#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vintalo {

// A notice waiting to be sent, as the queue keeps it: rendered and masked already.
struct QueuedNotice {
    std::string id;      // unique; the receiver sees it too
    std::string target;  // the key of its NoticeTarget, never the URL itself
    std::string event;   // "outage_ended", ...
    std::string contentType;
    std::vector<std::string> headers;
    std::string body;
};

// The notices not sent yet, oldest first, in the file notices.jsonl of the state folder
// (0600, one JSON object a line). Every change rewrites the file as a whole (a new file
// renamed over it), under a lock that processes share (notices.lock), so a reader never
// sees half a queue and no notice is lost when two programs add at once. The queue keeps
// at most kMostNotices notices and kMostBytes of them (each as its line): a notice beyond drops the
// oldest, with a log line.
class NoticeQueue {
  public:
    static constexpr std::size_t kMostNotices = 100;
    static constexpr std::size_t kMostBytes = std::size_t{1} << 20;
    static constexpr const char* kFileName = "notices.jsonl";

    // `mostNotices` and `mostBytes`: the bounds; tests give small ones.
    explicit NoticeQueue(std::string directory, std::size_t mostNotices = kMostNotices,
                         std::size_t mostBytes = kMostBytes);

    // False (and a log line) when the queue cannot be written.
    bool add(const QueuedNotice& notice);
    // The oldest notice; nothing when the queue is empty or cannot be read.
    std::optional<QueuedNotice> first() const;
    // Removes the notice `id` once it has been sent or refused for good.
    bool remove(const std::string& id);
    std::vector<QueuedNotice> all() const;

    // While this is held, no other program sends from this queue: taken by the sender
    // for a notice's send and removal, so that two programs never send one notice both.
    // Never waits: false when another holds it.
    class SendTurn {
      public:
        explicit SendTurn(const NoticeQueue& queue);
        ~SendTurn();
        SendTurn(const SendTurn&) = delete;
        SendTurn& operator=(const SendTurn&) = delete;
        bool held() const { return fd_ >= 0; }

      private:
        int fd_ = -1;
    };

    std::string filePath() const { return directory_ + "/" + kFileName; }

  private:
    // Takes the lock of the queue's file for the length of a change.
    class Lock;
    std::vector<QueuedNotice> readLocked() const;
    bool writeLocked(const std::vector<QueuedNotice>& notices);
    bool writeText(const std::string& text);

    std::string directory_;
    std::size_t mostNotices_;
    std::size_t mostBytes_;
};

}  // namespace vintalo
