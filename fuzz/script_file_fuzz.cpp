// The script file reader, driven as the runner drives it, gives the lines of a plain
// model: the text up to the first 0x1A, split at LF, every CR dropped. Under a bound on
// the line length, a line within it comes whole, one over it that names a command is
// refused (and reading goes on at the next line), and one over it that names none comes
// as its head.
//
// Input: one byte that may put a long line in front, so that the rest of the input
// straddles the reader's block boundary, and picks a small or a long bound; then the
// file's bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "script/script_file.h"
#include "script/script_line.h"

namespace {

using vintalo::fuzz::check;

// The size of the reader's blocks when this was written; another size is still
// crossed somewhere by some input, only less often.
constexpr std::size_t kBlockSize = 64 * 1024;

std::vector<std::string> modelLines(std::string_view content) {
    content = content.substr(0, content.find('\x1A'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string line(content.substr(start, end - start));
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// An in-memory file that the reader opens by path: no disk, nothing left behind.
const std::string& scratchFile(int& fd) {
    static int scratch = memfd_create("script", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(scratch);
    check(scratch >= 0, "a scratch file can be made");
    fd = scratch;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::string content;
    if ((bytes[0] & 1) != 0) {
        content.assign(kBlockSize - (bytes[0] >> 1), 'x');
    }
    content.append(reinterpret_cast<const char*>(bytes + 1), size - 1);

    int fd = -1;
    const std::string& path = scratchFile(fd);
    check(ftruncate(fd, 0) == 0 &&
              pwrite(fd, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size()),
          "the scratch file takes the input");

    std::vector<std::string> lines;
    vintalo::ScriptFile file(path);
    while (!file.atEnd()) {
        check(lines.size() < content.size(), "every line consumes input");
        lines.push_back(file.readLine());
    }
    const std::vector<std::string> model = modelLines(content);
    check(lines == model, "lines as the model splits them");

    // A small bound, or one just under the block size, so that long lines are measured.
    const std::size_t bound = (bytes[0] & 2) != 0 ? kBlockSize - 64 : 1 + (bytes[0] >> 2);
    vintalo::ScriptFile bounded(path, bound);
    for (const std::string& expected : model) {
        check(!bounded.atEnd(), "as many lines under a bound");
        bool refused = false;
        std::string line;
        try {
            line = bounded.readLine();
        } catch (const std::runtime_error&) {
            refused = true;
        }
        if (expected.size() <= bound) {
            check(!refused && line == expected, "a line within the bound comes whole");
        } else if (vintalo::matchKeyword(expected)) {
            check(refused, "a command line over the bound is refused");
        } else {
            check(!refused && line == expected.substr(0, vintalo::kLongCommentHeadBytes),
                  "a comment over the bound comes as its head");
        }
    }
    check(bounded.atEnd(), "and no more");
    return 0;
}
