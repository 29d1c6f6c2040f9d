#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vintalo {

// Why the log file cannot be opened or written.
class LogFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The run log's file, `directory`/NAME.EXT, rotated to NAME.1.EXT ... NAME.N.EXT when a
// write would take it past `maxBytes`. Opened with care, as the place may hold what
// someone else planted: the folder is created with mode 0700 and used only when it is
// no symbolic link, belongs to the user and lets nobody else in; the file is opened
// without following a symbolic link (a dangling one included), never blocks on a FIFO,
// is created with mode 0600, must be a regular file of the user's, and is closed on
// exec, so that no program the script starts inherits it.
//
// Programs of one user write the same file at once (one-shot runs of a fleet, a resident
// program beside them): each line goes in one O_APPEND write, the size that decides a
// rotation is the file's own, and a rotation is made under a lock on the file it
// rotates; a writer that finds the name given to a newer file (another program rotated)
// follows it instead of rotating again.
class RotatingLogFile {
  public:
    RotatingLogFile(const std::string& directory, const std::string& name, std::size_t maxBytes,
                    std::size_t oldFiles);
    ~RotatingLogFile();
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    // Appends `text`, rotating first when it would not fit; throws LogFileError.
    void write(std::string_view text);

  private:
    void open();
    // Closes the file and opens the one at the name now.
    void reopen();
    // Whether the name still stands for the file this object writes.
    bool stillNamed() const;
    // Rotates under the lock, or follows a rotation another writer made meanwhile.
    void rotateOrFollow();
    void rotate();
    std::string oldName(std::size_t index) const;

    std::string directory_;
    std::string name_;
    std::size_t maxBytes_;
    std::size_t oldFiles_;
    int directoryFd_ = -1;
    int fd_ = -1;
    std::size_t size_ = 0;
};

}  // namespace vintalo
