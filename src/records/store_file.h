#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace vintalo {

// A file descriptor closed when it goes.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();

  private:
    int fd_ = -1;
};

// Which file a name stood for, and how large it was: a file replaced by a compaction
// is another inode.
struct FileFacts {
    std::uint64_t inode = 0;
    std::size_t size = 0;
};

// A line longer than this is no line of the store (the longest this program writes takes
// some kilobytes): it is skipped on reading without being held.
inline constexpr std::size_t kMaxStoreLineBytes = std::size_t{1} << 20;

// One line of a file, without its '\n'.
using LineVisitor = std::function<void(std::string_view line)>;

// What a line-by-line read of a file saw.
struct LinesRead {
    FileFacts file;           // its facts when it was opened
    std::size_t skipped = 0;  // the bytes at its start that were not read
    std::size_t end = 0;      // where the reading stopped
};

// The store's files live in one folder of the user's own: the folder is opened without
// following a link in its place, refused when another user owns it, and kept at 0700;
// each file is opened without following a link, refused unless it is a regular file of
// the user's, and kept at 0600. Every failure is told in `error` (English, with the path).
class StoreFolder {
  public:
    explicit StoreFolder(std::string directory);

    const std::string& path() const { return directory_; }

    // Appends `line` (a whole line with its '\n') to `name` in one write, under the folder's
    // lock, so that no compaction replaces the file meanwhile and no other writer's line
    // is half there when the last byte is looked at (appends are a few a run: taking the
    // lock alone costs nothing that matters).
    // When the file does not end in a line end (a writer that crashed mid-line), a '\n'
    // goes first, so that the damaged line does not swallow this one. Makes the folder
    // (0700) and the file (0600) when they are not there. `after`, when given, gets the
    // file's facts after the write.
    bool appendLine(const char* name, std::string_view line, std::string& error,
                    FileFacts* after = nullptr) const;

    // Hands each line of `name` to `each` (without its '\n'), in order, holding one line
    // at a time, and nothing when the folder or file is not there yet. Reading begins at
    // `from` (at the start when the file is shorter), and takes no more than the last `cap`
    // bytes (the lines that begin before the reading are skipped); a line longer than
    // kMaxStoreLineBytes is skipped without being held. `read`, when given, gets the facts
    // of the file read, where the reading began and where it stopped.
    bool readLines(const char* name, const LineVisitor& each, std::string& error, std::size_t cap,
                   LinesRead* read = nullptr, std::size_t from = 0) const;

    // Reads `name` as readLines does, then calls `replace`; when that returns true, replaces
    // the file with the text it made (a temporary file, synced, renamed over it). All under
    // the exclusive lock, so that no append is lost in between.
    using Replacement = std::function<bool(const LinesRead& read, std::string& replaced)>;
    bool rewriteFile(const char* name, const LineVisitor& each, const Replacement& replace,
                     std::string& error, std::size_t cap) const;

  private:
    std::string directory_;
};

}  // namespace vintalo
