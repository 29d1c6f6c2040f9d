#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vintalo {

// The longest line a script may hold, counted as read (CRs dropped). No router command
// needs more; a longer command line is refused before it is held, so a stray huge line
// cannot cost the program many times its size.
inline constexpr std::size_t kMaxScriptLineBytes = std::size_t{1} << 20;

// The head of a comment line over the bound that is kept: enough to tell that it names
// no command and for the check to look at its first word.
inline constexpr std::size_t kLongCommentHeadBytes = 4096;

// The script file, read sequentially as single-byte text. A line ends at LF (a CR
// before it belongs to the line end); a CR anywhere else is dropped; a byte 0x1A ends
// the file. Every other byte is passed on untouched. Failures to open or read throw
// std::runtime_error with a readable text. A line longer than the read buffer is measured
// first and then read into a string of its exact size, so that a long line is held once,
// not in growing copies.
//
// A line longer than `maxLineBytes` that names a command is refused: reading it throws
// std::runtime_error naming the file, the line's number and the bound, with the file
// placed at the next line. A comment line over the bound is read through, and only its
// first kLongCommentHeadBytes come back: a comment reaches no command.
class ScriptFile {
  public:
    explicit ScriptFile(const std::string& path, std::size_t maxLineBytes = kMaxScriptLineBytes);
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // True when no byte is left before the end of the file or a 0x1A.
    bool atEnd();
    std::string readLine();
    // Reads through the next line without keeping it, refusing it as readLine does.
    void skipLine();
    // The 1-based number of the line read last (a refused one included); 0 before the first.
    std::uint64_t lineNumber() const { return lineNumber_; }

  private:
    // The next line, of which at most `keep` bytes are kept; a line over the bound is
    // refused or cut as the class says.
    std::string nextLine(std::size_t keep);
    // Makes sure a byte is in hand unless the file is at its end; false at the end.
    bool fill();
    // The line ends, by LF or 0x1A, within the bytes in hand.
    bool lineEndsInHand() const;
    // Walks the rest of the current line and its end, handing each run of kept bytes
    // (CRs dropped) to `take`.
    template <typename Take>
    void walkLine(Take&& take);
    // The file offset of the next byte to be read; -1 when the file cannot tell it.
    long long position() const;

    std::string path_;
    std::size_t maxLineBytes_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
    std::uint64_t lineNumber_ = 0;
};

}  // namespace vintalo
