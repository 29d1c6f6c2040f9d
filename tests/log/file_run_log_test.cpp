/*
 * Checks FileRunLog, which stamps each line and writes it to a log file in an owner-only folder
 * and to a standard-error descriptor, here a pipe. Lines can be held back from the terminal and
 * then shown or dropped. The file rotates near kMaxFileBytes and three old files are kept. Loose
 * permissions are tightened, and links, FIFOs and foreign folders planted in the log's place are
 * refused without waiting. RotatingLogFile is checked with two writers sharing one file.
 * StderrSink is checked to drop lines when its pipe is full and to report the count later.
 */
#include "log/file_run_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "log/log_file.h"
#include "log/stderr_sink.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// lstat reports a link's own mode rather than its target's, and the 07777 mask keeps the setuid,
// setgid and sticky bits in the comparison.
unsigned permissions(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// A pipe standing for standard error; what the log wrote is read from it at the end.
class ErrorPipe {
  public:
    // Close-on-exec keeps both pipe ends out of any child process.
    ErrorPipe() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0); }
    ~ErrorPipe() {
        closeWriteEnd();
        ::close(fds_[0]);
    }
    int writeFd() const { return fds_[1]; }
    // Everything written, once the log (the only other writer) is gone.
    std::string drain() {
        // With this write end closed, read reaches end of file once the data is taken instead of
        // blocking.
        closeWriteEnd();
        std::string text;
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(fds_[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }
    // Reads what is there now, waiting at most `ms` for the first byte.
    std::string readSome(int ms) {
        pollfd entry{fds_[0], POLLIN, 0};
        std::string text;
        char buffer[65536];
        // The first poll waits up to ms. After data arrives, each further poll waits 50 ms, so the
        // call returns once the writer pauses.
        while (::poll(&entry, 1, text.empty() ? ms : 50) > 0) {
            const ssize_t got = ::read(fds_[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

  private:
    void closeWriteEnd() {
        if (fds_[1] >= 0) {
            ::close(fds_[1]);
            // -1 marks the end as closed, so drain and the destructor can both call this.
            fds_[1] = -1;
        }
    }
    int fds_[2] = {-1, -1};
};

TEST(FileRunLogTest, StampsEachLineAndWritesItToTheFileAndStandardError) {
    test::TempDir dir;
    const std::string folder = dir.file("state/vintalo");
    ErrorPipe error;
    {
        ::umask(0);
        FileRunLog log(folder, error.writeFd());
        ::umask(022);
        log.write("run started (test)");
    }
    // A local timestamp with milliseconds and a signed hours:minutes UTC offset, followed by one
    // space and the text.
    const std::string stamp =
        "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}"
        "[+-][0-9]{2}:[0-9]{2}";
    EXPECT_TRUE(std::regex_match(readFile(folder + "/vintalo.log"),
                                 std::regex(stamp + " run started \\(test\\)\n")))
        << readFile(folder + "/vintalo.log");
    EXPECT_TRUE(std::regex_match(error.drain(), std::regex(stamp + " run started \\(test\\)\n")));
    EXPECT_EQ(permissions(folder), 0700u);
    EXPECT_EQ(permissions(folder + "/vintalo.log"), 0600u);
}

TEST(FileRunLogTest, HeldLinesReachStandardErrorOnlyWhenTheHoldEndsShowingThem) {
    test::TempDir dir;
    // Both passes use the same folder, so the file collects the held line twice.
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show);
        ErrorPipe error;
        {
            FileRunLog log(dir.path(), error.writeFd());
            log.holdTerminalLines();
            log.write("started");
            // While the hold lasts, nothing reaches the pipe within 100 ms.
            EXPECT_EQ(error.readSome(100), "");
            log.endTerminalHold(show);
            log.write("after the hold");
        }
        const std::string shown = error.drain();
        EXPECT_EQ(shown.find("started") != std::string::npos, show) << shown;
        EXPECT_NE(shown.find("after the hold"), std::string::npos) << shown;
    }
    // The file has every line, held or not.
    const std::string file = readFile(dir.file("vintalo.log"));
    // Differing first and last positions prove at least two "started" lines, one from each pass,
    // including the one that was never shown.
    EXPECT_NE(file.find("started\n"), file.rfind("started\n")) << file;

    // A hold that nothing ended shows its lines when the log goes.
    ErrorPipe error;
    {
        FileRunLog log(dir.path(), error.writeFd());
        log.holdTerminalLines();
        log.write("nothing to run");
    }
    EXPECT_NE(error.drain().find("nothing to run"), std::string::npos);
}

// 5500 stamped lines of over 1000 bytes add up to more than four files of about one mebibyte, so
// rotation happens several times and the oldest file has to be dropped.
TEST(FileRunLogTest, RotatesAtAboutOneMebibyteKeepingThreeOldFiles) {
    test::TempDir dir;
    ErrorPipe error;
    {
        FileRunLog log(dir.path(), error.writeFd());
        const std::string line(1000, 'x');
        for (int i = 0; i < 5 * 1100; ++i) {
            log.write(line);
        }
    }
    for (const char* name : {"vintalo.log", "vintalo.1.log", "vintalo.2.log", "vintalo.3.log"}) {
        const std::string path = dir.file(name);
        ASSERT_TRUE(fs::exists(path)) << name;
        EXPECT_LE(fs::file_size(path), FileRunLog::kMaxFileBytes) << name;
        EXPECT_EQ(permissions(path), 0600u) << name;
    }
    EXPECT_FALSE(fs::exists(dir.file("vintalo.4.log")));
}

// Two programs write one log (one-shot runs beside each other): each rotation is made
// once, by one of them, and the other follows it. Each counting only its own bytes, both
// rotated, the second turning the first's fresh file into an old one, and the second
// went on writing into the file the first had rotated away.
TEST(FileRunLogTest, TwoWritersOfOneFileRotateItOnceAndKeepEveryLineInOrder) {
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
    // Each line is 41 bytes, so a file holds 24 of them (984 bytes). The 8200 bytes fill about
    // eight old files, well under kOld, so no line is lost.
    constexpr std::size_t kMax = 1000;
    constexpr std::size_t kOld = 20;
    RotatingLogFile first(dir.path(), "vintalo.log", kMax, kOld);
    RotatingLogFile second(dir.path(), "vintalo.log", kMax, kOld);
    std::string written;
    for (int i = 0; i < 200; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%s line %03d ........................\n",
                      i % 2 == 0 ? "first " : "second", i);
        (i % 2 == 0 ? first : second).write(line);
        written += line;
    }
    // Oldest first: the files together hold every line once, in the order written.
    std::string kept;
    // Counts down because a higher index is an older file. The loop ends when the unsigned index
    // reaches 0.
    for (std::size_t index = kOld; index >= 1; --index) {
        const std::string path = dir.file("vintalo." + std::to_string(index) + ".log");
        if (!fs::exists(path)) {
            continue;
        }
        const std::string text = readFile(path);
        // A file is rotated when the next line would not fit: none is rotated half empty.
        EXPECT_GT(text.size(), kMax - 64) << path;
        EXPECT_LE(text.size(), kMax) << path;
        kept += text;
    }
    kept += readFile(dir.file("vintalo.log"));
    EXPECT_EQ(kept, written);
}

TEST(FileRunLogTest, AnOldFileOthersCouldReadBecomesTheOwnersOnly) {
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
    // The pre-existing file is readable by others. The log must narrow it to 0600 and append,
    // keeping the old first line.
    dir.write("vintalo.log", "old\n");
    ASSERT_EQ(::chmod(dir.file("vintalo.log").c_str(), 0644), 0);
    ErrorPipe error;
    {
        FileRunLog log(dir.path(), error.writeFd());
        log.write("new");
    }
    EXPECT_EQ(permissions(dir.file("vintalo.log")), 0600u);
    EXPECT_EQ(readFile(dir.file("vintalo.log")).rfind("old\n", 0), 0u);
}

TEST(FileRunLogTest, TheFileIsClosedOnExec) {
    test::TempDir dir;
    ErrorPipe error;
    FileRunLog log(dir.path(), error.writeFd());
    bool found = false;
    // Looks for the descriptor whose /proc link points at the log file and checks that a child
    // process would not inherit it.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) != log.filePath()) {
            continue;
        }
        found = true;
        const int fd = std::stoi(entry.path().filename().string());
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }
    EXPECT_TRUE(found);
}

// Something planted where the log goes, and how to tell that it was left alone.
struct PlantedCase {
    const char* what;
    std::function<void(const test::TempDir&, const std::string& folder)> plant;
    std::function<void(const test::TempDir&)> leftAlone;
};

TEST(FileRunLogTest, WhatIsPlantedAtTheLogsPlaceIsNeitherFollowedNorWaitedFor) {
    // The victim has known text and mode 0644, so any write or chmod made through a link would
    // show.
    const auto victim = [](const test::TempDir& dir) { return dir.write("victim", "keep me\n"); };
    const auto victimUntouched = [](const test::TempDir& dir) {
        EXPECT_EQ(readFile(dir.file("victim")), "keep me\n");
        EXPECT_EQ(permissions(dir.file("victim")), 0644u);
    };
    // Each case plants something: a link to a file, a dangling link, a FIFO, a link in the
    // folder's place, or a folder others can enter. Each case also checks that the planted target
    // was left untouched.
    const PlantedCase cases[] = {
        {"a symbolic link to another file",
         [&](const test::TempDir& dir, const std::string& folder) {
             const std::string target = victim(dir);
             ::chmod(target.c_str(), 0644);
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             fs::create_symlink(target, folder + "/vintalo.log");
         },
         victimUntouched},
        {"a dangling symbolic link",
         [](const test::TempDir& dir, const std::string& folder) {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             fs::create_symlink(dir.file("made"), folder + "/vintalo.log");
         },
         [](const test::TempDir& dir) { EXPECT_FALSE(fs::exists(dir.file("made"))); }},
        {"a FIFO",
         [](const test::TempDir&, const std::string& folder) {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             ASSERT_EQ(::mkfifo((folder + "/vintalo.log").c_str(), 0600), 0);
         },
         [](const test::TempDir&) {}},
        {"a symbolic link to another folder",
         [&](const test::TempDir& dir, const std::string& folder) {
             const std::string target = dir.file("elsewhere");
             fs::create_directory(target);
             ::chmod(target.c_str(), 0700);
             fs::create_symlink(target, folder);
         },
         [](const test::TempDir& dir) { EXPECT_TRUE(fs::is_empty(dir.file("elsewhere"))); }},
        {"a folder others can enter",
         [](const test::TempDir&, const std::string& folder) {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0755);
         },
         [](const test::TempDir& dir) { EXPECT_TRUE(fs::is_empty(dir.file("vintalo"))); }},
    };
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string folder = dir.file("vintalo");
        c.plant(dir, folder);
        ErrorPipe error;
        const auto start = std::chrono::steady_clock::now();
        {
            FileRunLog log(folder, error.writeFd());
            log.write("run started (test)");
            log.write("run completed");
        }
        // Five seconds bounds the run, so an open that waited on the FIFO would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        c.leftAlone(dir);
        const std::string said = error.drain();
        EXPECT_NE(said.find("run started (test)\n"), std::string::npos) << said;
        EXPECT_NE(said.find("run completed\n"), std::string::npos) << said;
        // Despite two writes, the failure is reported exactly once, and every line still reaches
        // standard error.
        const std::size_t first = said.find("cannot be written");
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find("cannot be written", first + 1), std::string::npos) << "said once";
    }
}

TEST(FileRunLogTest, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder away";
    }
    test::TempDir dir;
    const std::string folder = dir.file("vintalo");
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    // The folder is private but belongs to another uid, which only root can arrange.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    ErrorPipe error;
    {
        FileRunLog log(folder, error.writeFd());
        log.write("line");
    }
    EXPECT_FALSE(fs::exists(folder + "/vintalo.log"));
    EXPECT_NE(error.drain().find("is not the user's own with mode 0700"), std::string::npos);
}

TEST(StderrSinkTest, AFullPipeCostsLinesNotTheRunAndTheDropIsSaidWhenItDrains) {
    ErrorPipe error;
    StderrSink sink(error.writeFd(), {}, 64 * 1024);
    const std::string line(199, 'x');
    const auto start = std::chrono::steady_clock::now();
    // Far more than the pipe and the queue hold, and nobody reads yet.
    for (int i = 0; i < 4000; ++i) {
        sink.write(line + "\n");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_GT(sink.droppedLines(), 0u);

    // The reader comes back: what was queued arrives, then the note, then new lines.
    std::string said = error.readSome(5000);
    sink.write("after the gap\n");
    // Reads in 100 ms slices, at most 100 times, until the line written after the gap arrives.
    for (int pass = 0; pass < 100 && said.find("after the gap") == std::string::npos; ++pass) {
        said += error.readSome(100);
    }
    // Each gap is said where it was, with its count; together they are all that was lost.
    const std::regex note("([0-9]+) log lines were dropped here");
    std::uint64_t saidCount = 0;
    std::size_t lastNote = 0;
    for (std::sregex_iterator it(said.begin(), said.end(), note), end; it != end; ++it) {
        saidCount += std::stoull((*it)[1]);
        lastNote = static_cast<std::size_t>(it->position());
    }
    EXPECT_EQ(saidCount, sink.droppedLines());
    EXPECT_LT(lastNote, said.find("after the gap"));
}

}  // namespace
}  // namespace vintalo
