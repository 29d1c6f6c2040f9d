#include "files/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/file_replacement.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A listening Unix socket at `path`, open while the object lives.
class UnixSocket {
  public:
    explicit UnixSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~UnixSocket() { ::close(fd_); }
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;

  private:
    int fd_;
};

TEST(RegularFileTest, ReadsARegularFileWholeAndNothingForNoFile) {
    test::TempDir dir;
    const std::string text = std::string(200000, 'a') + "\nend";
    EXPECT_EQ(readRegularFile(dir.write("text", text), 1 << 20), text);
    EXPECT_EQ(readRegularFile(dir.write("empty", ""), 16), "");
    EXPECT_EQ(readRegularFile(dir.write("at the bound", "0123456789"), 10), "0123456789");
    EXPECT_EQ(readRegularFile(dir.file("absent"), 16), std::nullopt);
    EXPECT_EQ(readRegularFile(dir.file("absent/below"), 16), std::nullopt);
    // The kernel's own files tell no size; they are read to their end all the same.
    const std::optional<std::string> status = readRegularFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Name:"), std::string::npos);
    // A link is followed, unless the caller says otherwise.
    ASSERT_EQ(::symlink(dir.file("text").c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(readRegularFile(dir.file("link"), 1 << 20), text);
}

TEST(RegularFileTest, WhatIsNotARegularFileIsRefusedAtOnceWithoutWaiting) {
    const test::HangGuard guard;
    test::TempDir dir;
    ASSERT_TRUE(test::makeFifo(dir.file("fifo")));
    ::mkdir(dir.file("folder").c_str(), 0700);
    const UnixSocket socket(dir.file("socket"));
    ASSERT_EQ(::symlink(dir.write("target", "x").c_str(), dir.file("link").c_str()), 0);
    const struct {
        std::string path;
        int flags;
        std::string reason;
    } rows[] = {
        {dir.file("fifo"), 0, "is not a regular file"},
        {dir.file("folder"), 0, "is not a regular file"},
        {dir.file("socket"), 0, "is not a regular file"},
        {"/dev/null", 0, "is not a regular file"},
        {"/dev/zero", 0, "is not a regular file"},
        {dir.file("link"), O_NOFOLLOW, "is a symbolic link, not a regular file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        try {
            readRegularFile(row.path, 1 << 20, row.flags);
            ADD_FAILURE() << "read";
        } catch (const FileReadError& error) {
            EXPECT_EQ(error.kind(), FileReadError::Kind::NotRegular);
            EXPECT_EQ(error.reason(), row.reason);
            EXPECT_EQ(std::string(error.what()), row.path + " " + row.reason);
        }
    }
}

TEST(RegularFileTest, AFileOverTheBoundIsRefusedAndTheBoundSaid) {
    test::TempDir dir;
    const struct {
        std::size_t bound;
        const char* said;
    } rows[] = {{10, "10 bytes"}, {2048, "2 KiB"}, {16u << 20, "16 MiB"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.said);
        // A sparse file: its size is all that is looked at.
        const std::string path = dir.write("large", "");
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(row.bound + 1)), 0);
        try {
            readRegularFile(path, row.bound);
            ADD_FAILURE() << "read";
        } catch (const FileReadError& error) {
            EXPECT_EQ(error.kind(), FileReadError::Kind::TooLarge);
            EXPECT_EQ(std::string(error.what()),
                      path + " is too large to read (over " + row.said + ")");
        }
    }
    ::chmod(dir.write("closed", "x").c_str(), 0);
    if (::geteuid() != 0) {
        EXPECT_THROW(readRegularFile(dir.file("closed"), 16), FileReadError);
    }
}

TEST(FileReplacementTest, ReplacesTheFileWholeAndLeavesNothingBeside) {
    test::TempDir dir;
    const std::string path = dir.file("unit");
    replaceFile(path, "first\n", 0600);
    EXPECT_EQ(readAll(path), "first\n");
    replaceFile(path, "second\n", 0644);
    EXPECT_EQ(readAll(path), "second\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(
        status.st_mode & 0077, 0044 & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u);
    EXPECT_THROW(replaceFile(dir.file("absent/unit"), "x", 0600), FileWriteError);
}

TEST(FileReplacementTest, ALinkOrAFifoInThePlaceOfTheFileIsReplacedNotFollowed) {
    const test::HangGuard guard;
    test::TempDir dir;
    const std::string target = dir.write("target", "keep me\n");
    ASSERT_EQ(::symlink(target.c_str(), dir.file("link").c_str()), 0);
    replaceFile(dir.file("link"), "new\n", 0600);
    EXPECT_EQ(readAll(target), "keep me\n");
    EXPECT_EQ(readAll(dir.file("link")), "new\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link")));

    ASSERT_TRUE(test::makeFifo(dir.file("fifo")));
    replaceFile(dir.file("fifo"), "new\n", 0600);
    EXPECT_EQ(readAll(dir.file("fifo")), "new\n");
}

}  // namespace
}  // namespace vintalo
