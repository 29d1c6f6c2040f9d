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

    // The whole text of `name`; an empty text when the folder or file is not there yet.
    // `read`, when given, gets the facts of the file read.
    bool readText(const char* name, std::string& text, std::string& error,
                  FileFacts* read = nullptr) const;

    // Reads `name` and hands its text to `rewrite`; when that returns true, replaces the
    // file with the text it made (a temporary file, synced, renamed over it). All under the
    // exclusive lock, so that no append is lost in between.
    using Rewrite = std::function<bool(const std::string& text, std::string& replaced)>;
    bool rewriteFile(const char* name, const Rewrite& rewrite, std::string& error) const;

  private:
    std::string directory_;
};

}  // namespace vintalo
