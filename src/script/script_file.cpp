#include "script/script_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vintalo {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kChunk = 64 * 1024;

std::runtime_error fileError(const char* what, const std::string& path, int error) {
    return std::runtime_error(std::string(what) + " \"" + path + "\". " + std::strerror(error));
}

}  // namespace

ScriptFile::ScriptFile(const std::string& path) : path_(path), buffer_(kChunk) {
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        throw fileError("Cannot open file", path_, errno);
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
    if (buffer_[pos_] == kEndOfFile) {
        ended_ = true;
        return true;
    }
    return false;
}

std::string ScriptFile::readLine() {
    std::string line;
    while (fill()) {
        const char* begin = buffer_.data() + pos_;
        const char* end = buffer_.data() + size_;
        const char* p = begin;
        while (p != end && *p != '\n' && *p != '\r' && *p != kEndOfFile) {
            ++p;
        }
        line.append(begin, p);
        pos_ += static_cast<std::size_t>(p - begin);
        if (p == end) {
            continue;
        }
        if (*p == kEndOfFile) {
            ended_ = true;
            break;
        }
        ++pos_;  // consume the CR or LF
        if (*p == '\n') {
            break;
        }
    }
    return line;
}

}  // namespace vintalo
