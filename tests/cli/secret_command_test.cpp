#include "cli/secret_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "secrets/file_secret_store.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class SecretCommandTest : public ::testing::Test {
  protected:
    // The command may refuse before it reads: the writer then gets EPIPE, not a signal.
    SecretCommandTest() { previousPipeAction_ = std::signal(SIGPIPE, SIG_IGN); }
    ~SecretCommandTest() override { std::signal(SIGPIPE, previousPipeAction_); }

    // Runs the command with `input` on a pipe; returns its exit code.
    int onPipe(const std::string& name, const std::string& input) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        // From a thread: more than a pipe holds waits for the reader.
        std::thread writer([&] {
            std::string_view rest = input;
            while (!rest.empty()) {
                const ssize_t sent = ::write(fds[1], rest.data(), rest.size());
                if (sent <= 0) {
                    break;
                }
                rest.remove_prefix(static_cast<std::size_t>(sent));
            }
            ::close(fds[1]);
        });
        const int code = storeSecretCommand(name, store, fds[0], out, err);
        ::close(fds[0]);
        writer.join();
        return code;
    }
    std::optional<std::string> stored(const std::string& name) { return store.lookup(name, {}); }

    test::TempDir dir;
    FileSecretStore store{dir.file("vintalo/secrets")};
    std::ostringstream out;
    std::ostringstream err;

  private:
    void (*previousPipeAction_)(int) = nullptr;
};

TEST_F(SecretCommandTest, StoresWhatAPipeGivesLessOneLineEnd) {
    EXPECT_EQ(onPipe("router", "S3nh@ \"do\" router\n"), 0) << err.str();
    EXPECT_EQ(stored("router"), "S3nh@ \"do\" router");
    EXPECT_EQ(out.str(), "stored the secret router in " + dir.file("vintalo/secrets") +
                             "; a script names it as ${secret:router}\n");
    EXPECT_EQ(onPipe("router", "sem fim de linha"), 0);
    EXPECT_EQ(stored("router"), "sem fim de linha");
    EXPECT_EQ(onPipe("crlf", "x\r\n"), 0);
    EXPECT_EQ(stored("crlf"), "x");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().find("S3nh@"), std::string::npos);
}

TEST_F(SecretCommandTest, StoresWhatAFileGives) {
    const std::string path = dir.write("valor", "do ficheiro\n");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(storeSecretCommand("router", store, fd, out, err), 0) << err.str();
    ::close(fd);
    EXPECT_EQ(stored("router"), "do ficheiro");
}

TEST_F(SecretCommandTest, RefusesABadNameAndAValueThatCannotBeOne) {
    const struct {
        const char* name;
        std::string input;
        const char* why;
    } cases[] = {
        {"mau nome", "x", "is no secret name"},
        {"router", "", "an empty value"},
        {"router", "\n", "an empty value"},
        {"router", "duas\nlinhas\n", "one line"},
        {"router", std::string("a\0b", 3), "one line"},
        {"router", std::string(kMaxSecretBytes + 1, 'x'), "longer than 64 KiB"},
    };
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(onPipe(c.name, c.input), 64) << c.name;
        EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    }
    EXPECT_EQ(stored("router"), std::nullopt);
}

TEST_F(SecretCommandTest, RefusesAnInputThatIsNoTerminalPipeOrFile) {
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(storeSecretCommand("router", store, null, out, err), 64);
    ::close(null);
    EXPECT_NE(err.str().find("standard input is none of these"), std::string::npos);
}

TEST_F(SecretCommandTest, AStoreThatFailsEndsWithOne) {
    ::mkdir(dir.file("vintalo").c_str(), 0700);
    const std::string path = dir.write("vintalo/secrets", "outro=1\n");
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(onPipe("router", "x\n"), 1);
    EXPECT_NE(err.str().find("cannot store router"), std::string::npos) << err.str();
}

// On a terminal the value is typed twice without echo; the terminal is as it was after.
TEST_F(SecretCommandTest, OnATerminalAsksTwiceWithoutEchoAndPutsTheTerminalBack) {
    for (const auto& [input, code] :
         std::vector<std::pair<std::string, int>>{{"S3nh@\nS3nh@\n", 0}, {"um\ndois\n", 64}}) {
        const std::string& typed = input;  // a lambda may not capture a structured binding
        int master = -1;
        int slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios before{};
        ::tcgetattr(slave, &before);
        ASSERT_NE(before.c_lflag & ECHO, 0u);
        std::thread typist([&, master] {
            // Once the command has turned echo off, as a person types after the prompt:
            // what came before would be flushed.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            termios now{};
            while (::tcgetattr(master, &now) == 0 && (now.c_lflag & ECHO) != 0 &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(::write(master, typed.data(), typed.size()),
                      static_cast<ssize_t>(typed.size()));
        });
        err.str("");
        EXPECT_EQ(storeSecretCommand("router", store, slave, out, err), code) << err.str();
        typist.join();
        termios after{};
        ::tcgetattr(slave, &after);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        // What the terminal shows: nothing of the value, only the line ends.
        std::string shown;
        char chunk[256];
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        for (ssize_t got; (got = ::read(master, chunk, sizeof chunk)) > 0;) {
            shown.append(chunk, static_cast<std::size_t>(got));
        }
        EXPECT_EQ(shown.find("S3nh@"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("dois"), std::string::npos) << shown;
        EXPECT_NE(err.str().find("Value of the secret router (not shown): "), std::string::npos);
        ::close(slave);
        ::close(master);
    }
    EXPECT_EQ(stored("router"), "S3nh@");
    EXPECT_NE(err.str().find("the two values differ"), std::string::npos);
}

}  // namespace
}  // namespace vintalo
