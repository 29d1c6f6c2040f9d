#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace vintalo {

// A file that cannot be read. what() names the file and says why ("PATH is not a regular
// file"); reason() says it without the path ("is not a regular file"), for a text that
// names the file already.
class FileReadError : public std::runtime_error {
  public:
    enum class Kind { NotRegular, TooLarge, System };

    FileReadError(Kind kind, const std::string& path, std::string reason);

    Kind kind() const { return kind_; }
    const std::string& reason() const { return reason_; }

  private:
    Kind kind_;
    std::string reason_;
};

// "1 MiB", "16 MiB", "512 KiB", "100 bytes": a bound as the error texts say it.
std::string byteSizeText(std::size_t bytes);

// Opens `path` to read it. The open never waits: O_NONBLOCK, so that a FIFO without a
// writer or a device cannot hold it (it then returns at once, and is refused here).
// `extraFlags` are added to O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK (O_NOFOLLOW, say).
// Returns the descriptor of a regular file, checked with fstat on the descriptor itself
// and set back to blocking; -1 when there is no file (ENOENT, or ENOTDIR for a
// missing folder). Throws FileReadError otherwise.
int openRegularFile(const std::string& path, int extraFlags = 0);

// Reads what is left of the regular file `fd` to its end, at most `maxBytes`: a file
// larger than that (or one that grows past it while read) throws FileReadError (TooLarge)
// and nothing of it is kept. `path` is for the error texts.
std::string readOpenedFile(int fd, const std::string& path, std::size_t maxBytes);

// openRegularFile and readOpenedFile: the whole text of a regular file of at most
// `maxBytes`; nothing when there is no file. Throws FileReadError.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes,
                                           int extraFlags = 0);

}  // namespace vintalo
