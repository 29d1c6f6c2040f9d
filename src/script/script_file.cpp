/*
 * Reads a script file through a 64 KiB buffer, in which pos_ and size_ mark the unread bytes and
 * ended_ latches the end once a read returns nothing or a 0x1A is met. fill refills the buffer
 * only when it is used up, and walkLine scans to each line end and hands the bytes to a callback.
 * nextLine decides how many bytes to keep; a line that runs past the buffer is measured first,
 * then read again after a seek back. A line over the bound is refused when its head names a
 * keyword and cut to its head otherwise.
 */
#include "script/script_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/types.h>
#include <unistd.h>

#include "files/regular_file.h"

#include "script/script_line.h"

namespace vintalo {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kChunk = 64 * 1024;

std::runtime_error fileError(const char* what, const std::string& path, int error) {
    return std::runtime_error(std::string(what) + " \"" + path + "\". " + std::strerror(error));
}

// "1 MiB", "64 KiB" or "100 bytes".
std::string boundText(std::size_t bytes) {
    // Only whole multiples are shortened: 2048 gives "2 KiB", but 1536 is no multiple of 1024 and
    // gives "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_string(bytes >> 10) + " KiB";
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

ScriptFile::ScriptFile(const std::string& path, std::size_t maxLineBytes)
    : path_(path), maxLineBytes_(maxLineBytes), buffer_(kChunk) {
    // Closed on exec, so that no program the script starts inherits the script, which may
    // hold a password; what is no regular file (a FIFO) is refused without waiting.
    int fd = -1;
    try {
        fd = openRegularFile(path);
    } catch (const FileReadError& error) {
        throw std::runtime_error("Cannot open file \"" + path + "\". It " + error.reason() + ".");
    }
    if (fd < 0) {
        throw fileError("Cannot open file", path_, ENOENT);
    }
    file_ = ::fdopen(fd, "rb");
    // When fdopen fails it does not take the descriptor, so the descriptor is closed here; after
    // success, fclose in the destructor closes it.
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        throw fileError("Cannot open file", path_, error);
    }
}

ScriptFile::~ScriptFile() {
    std::fclose(file_);
}

bool ScriptFile::fill() {
    if (ended_) {
        return false;
    }
    if (pos_ < size_) {
        return true;
    }
    size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    pos_ = 0;
    if (size_ == 0) {
        if (std::ferror(file_)) {
            // errno may still be 0 after a failed fread, so EIO is reported instead.
            throw fileError("Cannot read file", path_, errno != 0 ? errno : EIO);
        }
        ended_ = true;
        return false;
    }
    return true;
}

bool ScriptFile::atEnd() {
    if (!fill()) {
        return true;
    }
    // The 0x1A is looked at, not consumed, and it latches ended_ so that every later fill sees the
    // end too.
    if (buffer_[pos_] == kEndOfFile) {
        ended_ = true;
        return true;
    }
    return false;
}

bool ScriptFile::lineEndsInHand() const {
    const char* const begin = buffer_.data() + pos_;
    const char* const end = buffer_.data() + size_;
    // Only LF or 0x1A count here; a lone CR does not end a line, so a line whose only CR is in
    // hand still goes through the measuring pass.
    return std::find_if(begin, end, [](char c) { return c == '\n' || c == kEndOfFile; }) != end;
}

template <typename Take>
void ScriptFile::walkLine(Take&& take) {
    while (fill()) {
        const char* begin = buffer_.data() + pos_;
        const char* end = buffer_.data() + size_;
        const char* p = begin;
        while (p != end && *p != '\n' && *p != '\r' && *p != kEndOfFile) {
            ++p;
        }
        take(begin, p);
        pos_ += static_cast<std::size_t>(p - begin);
        if (p == end) {
            continue;
        }
        if (*p == kEndOfFile) {
            ended_ = true;
            break;
        }
        // A CR does not end the line: "ab\rcd\n" hands on "ab" and then "cd", giving "abcd".
        ++pos_;  // consume the CR or LF
        if (*p == '\n') {
            break;
        }
    }
}

long long ScriptFile::position() const {
    const long long offset = ftello(file_);
    // ftello stands past the whole buffer read, so the unread bytes are taken off: 65536 bytes
    // read from offset 0 with pos_ at 100 gives 65536 - 65436 = 100.
    return offset < 0 ? -1 : offset - static_cast<long long>(size_ - pos_);
}

std::string ScriptFile::readLine() {
    return nextLine(maxLineBytes_);
}

void ScriptFile::skipLine() {
    // With keep equal to kLongCommentHeadBytes, skipLine always takes nextLine's one-pass branch.
    // It still throws for an over-long keyword line, because matchKeyword needs only the head.
    static_cast<void>(nextLine(kLongCommentHeadBytes));
}

std::string ScriptFile::nextLine(std::size_t keep) {
    ++lineNumber_;
    std::string line;
    std::size_t length = 0;
    const auto keepUpTo = [&line, &length](std::size_t most) {
        return [&line, &length, most](const char* begin, const char* end) {
            const auto size = static_cast<std::size_t>(end - begin);
            length += size;
            if (line.size() < most) {
                line.append(begin, std::min(size, most - line.size()));
            }
        };
    };
    // start is set only when the rest of the line is not in the buffer and the offset is known; in
    // any other case the one-pass branch runs.
    const long long start = fill() && !lineEndsInHand() ? position() : -1;
    if (start >= 0 && keep > kLongCommentHeadBytes) {
        // A long line: measure it, keeping its head, then read it again into its exact
        // room when it is within the bound.
        walkLine(keepUpTo(kLongCommentHeadBytes));
        if (length <= maxLineBytes_) {
            if (fseeko(file_, static_cast<off_t>(start), SEEK_SET) != 0) {
                throw fileError("Cannot read file", path_, errno);
            }
            // Emptying the buffer makes fill read from the new offset, and ended_ is cleared
            // because the first pass may have reached the end.
            pos_ = size_ = 0;
            ended_ = false;
            line.clear();
            line.reserve(length);
            length = 0;
            walkLine(keepUpTo(keep));
        }
    } else {
        // Under a small bound the head of a comment is still kept whole.
        walkLine(keepUpTo(std::max(keep, kLongCommentHeadBytes)));
    }
    if (length <= maxLineBytes_) {
        return line;
    }
    if (matchKeyword(line)) {
        throw std::runtime_error("Cannot read file \"" + path_ + "\". Line " +
                                 std::to_string(lineNumber_) + " is longer than " +
                                 boundText(maxLineBytes_));
    }
    if (line.size() > kLongCommentHeadBytes) {
        // In the one-pass branch an over-long line that was in hand can exceed the head;
        // shrink_to_fit gives back that room.
        line.resize(kLongCommentHeadBytes);
        line.shrink_to_fit();
    }
    return line;
}

}  // namespace vintalo
