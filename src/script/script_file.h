#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vintalo {

// The script file, read sequentially as single-byte text. A line ends at LF (a CR
// before it belongs to the line end); a CR anywhere else is dropped; a byte 0x1A ends
// the file. Lines have no length limit and every other byte is passed on untouched.
// Failures to open or read throw std::runtime_error with a readable text. A line longer
// than the read buffer is measured first and then read into a string of its exact size,
// so that a huge line is held once, not in growing copies.
class ScriptFile {
  public:
    explicit ScriptFile(const std::string& path);
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // True when no byte is left before the end of the file or a 0x1A.
    bool atEnd();
    std::string readLine();

  private:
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
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
};

}  // namespace vintalo
