#include "serial/serial_device.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "serial/serial_error.h"
#include "text/errno_text.h"

namespace vintalo {

namespace {

// For a device the user may not open: the group that may, when it has a name.
std::string groupHint(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) {
        return {};
    }
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(facts.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->gr_name == nullptr) {
        return {};
    }
    return " (the device belongs to the group " + std::string(found->gr_name) +
           ": add the user to it)";
}

}  // namespace

std::string fileKindText(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFIFO:
            return "a FIFO";
        case S_IFDIR:
            return "a folder";
        case S_IFSOCK:
            return "a socket";
        case S_IFBLK:
            return "a block device";
        default:
            return "not a character device";
    }
}

void requireCharacterDevice(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) {
        throw SerialError("Cannot open the serial device " + path + ": " + errnoText(errno) + ".");
    }
    if (!S_ISCHR(facts.st_mode)) {
        throw SerialError("The serial device " + path + " is no character device: it is " +
                          fileKindText(facts.st_mode) + ".");
    }
}

SerialDevice::SerialDevice(const std::string& path, unsigned speed) {
    requireCharacterDevice(path);
    struct stat facts {};
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        throw SerialError("Cannot open the serial device " + path + ": " + errnoText(error) +
                          (error == EACCES ? groupHint(path) : "") + ".");
    }
    try {
        // The path may have been replaced meanwhile: what was opened counts.
        if (::fstat(fd_, &facts) != 0 || !S_ISCHR(facts.st_mode)) {
            throw SerialError("The serial device " + path + " is no character device: it is " +
                              fileKindText(facts.st_mode) + ".");
        }
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                throw SerialError("The serial device " + path +
                                  " is in use: another program has locked it.");
            }
            throw SerialError("Cannot lock the serial device " + path + ": " + errnoText(errno) +
                              ".");
        }
        termios settings{};
        if (::tcgetattr(fd_, &settings) != 0) {
            throw SerialError("The device " + path + " is no serial line: " + errnoText(errno) +
                              ".");
        }
        // Raw: bytes pass as they are, in both directions; 8N1; no flow control of either
        // kind, so that a modem that drops its lines cannot stop a line going out. A read
        // waits for one byte (VMIN 1), so that, the descriptor being non-blocking, a read
        // with nothing there fails with EAGAIN and one that gives 0 bytes means the end.
        ::cfmakeraw(&settings);
        settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        settings.c_cflag |= CS8 | CLOCAL | CREAD;
        settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        if (::cfsetispeed(&settings, static_cast<speed_t>(speed)) != 0 ||
            ::cfsetospeed(&settings, static_cast<speed_t>(speed)) != 0 ||
            ::tcsetattr(fd_, TCSANOW, &settings) != 0) {
            throw SerialError("Cannot set up the serial device " + path + ": " + errnoText(errno) +
                              ".");
        }
        // What the line held before it was opened answers nothing of this run.
        ::tcflush(fd_, TCIFLUSH);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

SerialDevice::~SerialDevice() {
    ::close(fd_);
}

SerialDevice::Wait SerialDevice::waitReadable(int timeoutMs) const {
    pollfd entry{fd_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready < 0) {
        return errno == EINTR ? Wait::TimedOut : Wait::Failed;
    }
    if (ready == 0) {
        return Wait::TimedOut;
    }
    if ((entry.revents & POLLNVAL) != 0) {
        return Wait::Failed;
    }
    if ((entry.revents & POLLIN) != 0) {
        return Wait::Readable;
    }
    return Wait::HungUp;  // POLLHUP or POLLERR without data: the device has gone
}

std::ptrdiff_t SerialDevice::receive(char* buffer, std::size_t size) const {
    for (;;) {
        const ssize_t count = ::read(fd_, buffer, size);
        if (count > 0) {
            return count;
        }
        if (count == 0) {
            return -EIO;  // a terminal reads 0 bytes only once it has hung up
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        if (errno != EINTR) {
            return -errno;
        }
    }
}

std::ptrdiff_t SerialDevice::sendSome(std::string_view bytes) const {
    for (;;) {
        const ssize_t sent = ::write(fd_, bytes.data(), bytes.size());
        if (sent >= 0) {
            return sent;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        if (errno != EINTR) {
            return -errno;
        }
    }
}

void SerialDevice::waitWritable(int timeoutMs) const {
    pollfd entry{fd_, POLLOUT, 0};
    (void)::poll(&entry, 1, timeoutMs);
}

}  // namespace vintalo
