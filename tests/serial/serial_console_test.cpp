// The serial console against a line of pseudo-terminals joined by socat, with the test as
// the device at the other end: lines and answers, the line's set-up, the lock file and
// the device's own lock, what cannot be a serial line, and a device that vanishes.

#include "serial/serial_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/receive_buffer.h"
#include "serial/baud_rates.h"
#include "serial/port_lock.h"
#include "support/hang_guard.h"
#include "support/loopback_peer.h"
#include "support/socat_pair.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using test::ModemEnd;
using test::SocatPair;

// Runs the action once and returns the time it took in seconds, measured on the steady clock so
// that wall-clock changes cannot skew it; the tests use it to bound opens, writes and closes, for
// example a close under 1.0 s.
double secondsFor(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns the what() text of a std::exception thrown by the action, or "(no error)" when nothing
// is thrown, so that comparing with an expected message fails visibly instead of passing silently.
template <typename Action>
std::string errorOf(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// Resolves links so the lock name follows the device that the socat link points to; the result is
// empty when realpath fails.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

// "      1234\n"
std::string lockText(long pid) {
    // The format is a ten-wide right-aligned pid plus a newline; for pid 1234 that is six spaces,
    // "1234" and "\n", which is 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

// A process that has ended and been reaped: its id names no process (until it is reused).
pid_t endedProcess() {
    // The child exits at once and waitpid reaps it, so the returned id names no running process; a
    // lock file holding it counts as stale.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// A process that runs until the object goes.
class LiveProcess {
  public:
    // The child pauses until a signal arrives, so its pid names a live process for as long as the
    // object lasts; the destructor kills it with SIGKILL and reaps it so that no zombie is left.
    LiveProcess() : pid_(::fork()) {
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~LiveProcess() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Copying is deleted so that only one object kills and reaps the child.
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;
    pid_t pid() const { return pid_; }

  private:
    const pid_t pid_;
};

class SerialConsoleTest : public ::testing::Test {
  protected:
    // unavailable() returns a reason only when socat cannot be used, and the test is then skipped;
    // the lock directory is created before any console opens.
    void SetUp() override {
        const std::string why = SocatPair::unavailable();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        line = std::make_unique<SocatPair>(dir.path());
        ::mkdir(locks.c_str(), 0755);
    }

    // The 300 ms send stall is the limit that the last test's message names, and the lock
    // directory keeps lock files inside the temporary folder.
    SerialLimits limits() const {
        SerialLimits chosen;
        chosen.sendStallMs = 300;
        chosen.lockDirectory = locks;
        return chosen;
    }
    // The lock name is built from the resolved device path of end a, not from the link.
    std::string lockFile() const { return locks + "/" + portLockName(realPath(line->a())); }

    test::TempDir dir;
    // Declared after dir, so dir exists when dir.file runs; members are initialised in declaration
    // order.
    const std::string locks = dir.file("lock");
    std::unique_ptr<SocatPair> line;
    ReceiveBuffer buffer;
    // Bound to buffer, which is declared before it; data delivered through events ends up in
    // buffer.
    test::DataEvents events{buffer};
};

TEST_F(SerialConsoleTest, ALineGoesOutWithCrAndTheDevicesAnswerComesBack) {
    // std::ref makes the console call the fixture's events rather than a copy, so received bytes
    // reach buffer.
    SerialConsole console(std::ref(events), limits());
    console.open({line->a(), "115200"});
    EXPECT_TRUE(console.isOpen());
    ModemEnd modem(line->b());
    // The device end runs on its own thread so it can wait for the line and answer while this
    // thread writes.
    std::thread device([&] {
        if (modem.awaits("AT+CFUN=1,1\r")) {
            modem.send("\r\nOK\r\n");
        }
    });
    // 12 is the 11 characters of the command plus the CR the console appends.
    EXPECT_EQ(console.writeLine("AT+CFUN=1,1"), 12u);
    device.join();
    EXPECT_EQ(modem.received(), "AT+CFUN=1,1\r");
    ASSERT_TRUE(test::eventually([&] { return buffer.contents() == "\r\nOK\r\n"; }))
        << buffer.contents();
    // Raw: every byte passes as it is, both ways.
    const std::string bytes("\0\x03\x11\x13\x7f\xff\n", 7);
    modem.send(bytes);
    ASSERT_TRUE(test::eventually([&] { return buffer.contents() == "\r\nOK\r\n" + bytes; }));
    console.writeLine(bytes);
    EXPECT_TRUE(modem.awaits(bytes + "\r"));
    EXPECT_LT(secondsFor([&] { console.close(); }), 1.0);
    EXPECT_FALSE(console.isOpen());
    EXPECT_EQ(console.peerEnd(), PeerEnd::None);
    // After a close by this side the write reports the closed connection, whereas a console that
    // was never opened reports "Not connected.".
    EXPECT_EQ(errorOf([&] { console.writeLine("AT"); }), "Connection Closed Gracefully.");
}

TEST_F(SerialConsoleTest, TheLineIsRaw8N1WithoutFlowControlAtTheRateAsked) {
    const struct {
        const char* baud;
        speed_t speed;
    } rows[] = {{"115200", B115200}, {"9600", B9600}, {"57600", B57600}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.baud);
        SerialConsole console([](std::string_view) {}, limits());
        console.open({line->a(), row.baud});
        // A second descriptor reads the settings the console left on the device; O_NOCTTY keeps
        // the device from becoming the controlling terminal and O_NONBLOCK keeps the open from
        // waiting.
        const int fd = ::open(line->a().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        termios settings{};
        ASSERT_EQ(::tcgetattr(fd, &settings), 0);
        ::close(fd);
        EXPECT_EQ(::cfgetospeed(&settings), row.speed);
        EXPECT_EQ(::cfgetispeed(&settings), row.speed);
        // Taken together these checks require 8 data bits, no parity, one stop bit, no hardware or
        // software flow control, no CR/NL translation, non-canonical input without echo or
        // signals, and no output processing.
        EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    }
}

TEST_F(SerialConsoleTest, TheLockFileNamesThisProcessWhileTheLineIsOpen) {
    SerialConsole console([](std::string_view) {}, limits());
    console.open({line->a(), "115200"});
    // While the line is open, the lock file holds this process's pid in the ten-wide format.
    EXPECT_EQ(test::readFile(lockFile()), lockText(::getpid()));
    console.close();
    EXPECT_NE(::access(lockFile().c_str(), F_OK), 0);
    // The lock is the device's, whatever link leads to it.
    EXPECT_EQ(portLockName("/dev/ttyUSB2"), "LCK..ttyUSB2");
    EXPECT_EQ(portLockName("/dev/pts/3"), "LCK..pts_3");
    EXPECT_EQ(portLockName("/srv/odd/ttyX"), "LCK..ttyX");
}

TEST_F(SerialConsoleTest, ALineInUseIsRefusedNamingTheDeviceAndWhoHoldsIt) {
    const LiveProcess holder;
    const std::string held =
        "is in use: the lock file " + lockFile() + " names the running process ";
    const std::string device = "The serial device " + line->a() + " ";
    SerialConsole first([](std::string_view) {}, limits());
    const struct {
        const char* name;
        std::function<void()> before;
        std::string error;
        std::function<void()> after;
    } rows[] = {
        {"a lock file of a running process",
         [&] { dir.write("lock/" + portLockName(realPath(line->a())), lockText(holder.pid())); },
         device + held + std::to_string(holder.pid()) + ".", [&] { ::unlink(lockFile().c_str()); }},
        {"a lock file that names no process",
         [&] { dir.write("lock/" + portLockName(realPath(line->a())), "modem\n"); },
         device + "is locked by " + lockFile() +
             ", which names no process: remove it if no program uses the device.",
         [&] { ::unlink(lockFile().c_str()); }},
        {"this program's own console on the line",
         [&] {
             // This program's own open console writes a lock naming getpid(), and a second console
             // treats that as a running holder.
             first.open({line->a(), "115200"});
         },
         device + held + std::to_string(::getpid()) + ".", [&] { first.close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row sets up a holder, checks that the open is refused with the row's message prefix
        // and that the console stays unopened, then undoes its set-up with after().
        row.before();
        SerialConsole console([](std::string_view) {}, limits());
        const std::string error = errorOf([&] { console.open({line->a(), "115200"}); });
        EXPECT_EQ(error.substr(0, row.error.size()), row.error) << error;
        EXPECT_FALSE(console.isOpen());
        EXPECT_EQ(errorOf([&] { console.writeLine("AT"); }), "Not connected.");
        row.after();
    }
    // Another program's lock on the device itself, without a lock file.
    const int other = ::open(line->a().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    SerialConsole console([](std::string_view) {}, limits());
    EXPECT_EQ(errorOf([&] {
                  console.open({line->a(), "115200"});
              }),
              device + "is in use: another program has locked it.");
    // The console had created its lock file; after the failed flock the file is gone.
    EXPECT_NE(::access(lockFile().c_str(), F_OK), 0);  // the lock file went again
    ::close(other);
    // Once the other descriptor is closed and its flock released, the same console opens.
    console.open({line->a(), "115200"});
    EXPECT_TRUE(console.isOpen());
}

TEST_F(SerialConsoleTest, AStaleLockIsTakenOver) {
    // The lock names a reaped process, so the console replaces it with its own pid instead of
    // refusing.
    dir.write("lock/" + portLockName(realPath(line->a())), lockText(endedProcess()));
    SerialConsole console([](std::string_view) {}, limits());
    console.open({line->a(), "115200"});
    EXPECT_TRUE(console.isOpen());
    EXPECT_EQ(test::readFile(lockFile()), lockText(::getpid()));
    console.close();
    EXPECT_NE(::access(lockFile().c_str(), F_OK), 0);
}

TEST_F(SerialConsoleTest, WhatCannotBeASerialLineIsRefusedAtOnceNamingIt) {
    test::HangGuard guard;
    const std::string fifo = dir.file("fifo");
    ASSERT_TRUE(test::makeFifo(fifo));
    const std::string file = dir.write("plain", "not a device");
    const std::string missing = dir.file("ttyUSB9");
    const struct {
        std::string path;
        std::string baud;
        std::string error;
    } rows[] = {
        {missing, "115200",
         "Cannot open the serial device " + missing + ": No such file or directory."},
        {file, "115200",
         "The serial device " + file + " is no character device: it is a regular file."},
        {fifo, "115200", "The serial device " + fifo + " is no character device: it is a FIFO."},
        {dir.path(), "115200",
         "The serial device " + dir.path() + " is no character device: it is a folder."},
        {"/dev/null", "115200",
         "The device /dev/null is no serial line: Inappropriate ioctl for device."},
        {line->a(), "12345",
         "Unsupported baud rate \"12345\" for " + line->a() + ": use one of " + supportedBauds() +
             "."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        SerialConsole console([](std::string_view) {}, limits());
        std::string error;
        // The one-second bound catches any check that waits on its path instead of refusing at
        // once.
        EXPECT_LT(secondsFor([&] { error = errorOf([&] {
                                       console.open({row.path, row.baud});
                                   }); }),
                  1.0);
        EXPECT_EQ(error, row.error);
        EXPECT_FALSE(console.isOpen());
    }
    // No lock file stays behind.
    EXPECT_EQ(test::runCommand("ls -A " + test::shellQuoted(locks)), "");
}

TEST_F(SerialConsoleTest, ADeviceThatVanishesEndsTheLineAsThePeersEnd) {
    SerialConsole console(std::ref(events), limits());
    console.open({line->a(), "115200"});
    ModemEnd modem(line->b());
    modem.send("RDY\r\n");
    ASSERT_TRUE(test::eventually([&] { return buffer.contents() == "RDY\r\n"; }));
    // After the device vanishes, the console notices on its own, with no call from the test.
    line->vanish();
    ASSERT_TRUE(test::eventually([&] { return !console.isOpen(); }));
    // This is Closed here, unlike None after this side's own close.
    EXPECT_EQ(console.peerEnd(), PeerEnd::Closed);
    // Bytes received before the device vanished stay in the buffer.
    EXPECT_EQ(buffer.contents(), "RDY\r\n");
    EXPECT_EQ(errorOf([&] { console.writeLine("AT"); }), "Connection Closed Gracefully.");
    EXPECT_LT(secondsFor([&] { console.close(); }), 1.0);
    EXPECT_NE(::access(lockFile().c_str(), F_OK), 0);
}

TEST_F(SerialConsoleTest, ALineThatTakesNothingFailsAfterTheSendLimit) {
    SerialConsole console([](std::string_view) {}, limits());
    console.open({line->a(), "115200"});
    // Nobody reads the other end: its terminal, socat and this end fill up.
    int waits = 0;
    std::string message;
    const double seconds = secondsFor([&] {
        try {
            // 16 << 20 is 16 MiB, far more than the terminal, socat and this end can buffer, so
            // with no reader the write stalls.
            console.writeLine(std::string(16 << 20, 'x'), [&] { ++waits; });
        } catch (const NetworkError& error) {
            message = error.what();
        }
    });
    EXPECT_EQ(message, "Cannot write to the connection: the peer has taken nothing for 300 ms.");
    // The failure may come no earlier than the 300 ms stall limit and well before 10 s.
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 10.0);
    EXPECT_GE(waits, 3);
    EXPECT_LT(secondsFor([&] { console.close(); }), 1.0);
}

}  // namespace
}  // namespace vintalo
