#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace vintalo {

// A file that could not be written; what() names the file and says why.
class FileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Replaces the file `path` with `text` as a whole: the text goes to a new file beside it,
// which is synced and renamed over `path`, so a reader sees the old file or the new one,
// never half of it. The new file gets a name no one can guess and is made with O_CREAT |
// O_EXCL | O_NOFOLLOW: a link or a FIFO planted beside `path` is never written through or
// waited on, and a link at `path` itself is replaced, not followed. `mode` is the new
// file's permissions (less the umask). The folder must exist. Throws FileWriteError.
void replaceFile(const std::string& path, std::string_view text, mode_t mode);

}  // namespace vintalo
