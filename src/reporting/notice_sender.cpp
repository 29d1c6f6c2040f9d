/*
 * Carries out one try for a notice or a heartbeat and reports it as a SendOutcome. HTTP targets go
 * through perform, which builds an HttpRequest from the URL, with credentials from it if it has
 * any, and sorts the answer's status into Sent, Refused or Failed. Mail targets go through mail,
 * which spawns sendmail with a pipe on its standard input. It writes the message before a deadline
 * and waits for the child under that same deadline.
 */
#include "reporting/notice_sender.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "http/http_error.h"
#include "http/http_transfer.h"
#include "http/http_url.h"
#include "text/errno_text.h"

extern char** environ;

namespace vintalo {

namespace {

// One timeout value bounds connecting, reading and the whole transfer. For example, 204 is Sent;
// 404 is Refused; 408, 429, 3xx and 500 are Failed; and a thrown HttpError is Failed with its
// text.
SendOutcome perform(const std::string& url, bool post, const QueuedNotice* notice, long timeoutMs) {
    try {
        const HttpTarget target = resolveHttpUrl(url, "");
        HttpRequest request;
        request.url = target.url;
        request.host = target.host;
        request.post = post;
        if (notice != nullptr) {
            request.body = notice->body;
            request.contentType = notice->contentType;
            request.extraHeaders = notice->headers;
        }
        request.basicAuthentication = target.hasCredentials;
        request.user = target.user;
        request.password = target.password;
        request.connectTimeoutMs = timeoutMs;
        request.readTimeoutMs = timeoutMs;
        request.deadlineMs = timeoutMs;
        HttpTransfer transfer;
        const HttpAnswer answer = transfer.perform(request, {});
        if (answer.status >= 200 && answer.status < 300) {
            return {SendResult::Sent, ""};
        }
        const bool refused = answer.status >= 400 && answer.status < 500 && answer.status != 408 &&
                             answer.status != 429;
        return {refused ? SendResult::Refused : SendResult::Failed,
                "HTTP " + std::to_string(answer.status)};
    } catch (const HttpError& error) {
        return {SendResult::Failed, error.what()};
    }
}

// Writes all of `bytes` to `fd` by `deadline`; false when it could not.
bool writeAll(int fd, const std::string& bytes, std::chrono::steady_clock::time_point deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // The time left is recomputed on each round, so slow partial writes cannot stretch past
        // the deadline.
        pollfd entry{fd, POLLOUT, 0};
        // A poll that times out or fails ends the write as failed.
        if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // EINTR and EAGAIN only repeat the round; any other error, such as EPIPE once sendmail has
        // ended, stops the write.
        if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        }
        // A failed write counts as no progress, never as a negative step.
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return true;
}

SendOutcome mail(const QueuedNotice& notice, long timeoutMs, const std::string& sendmailPath) {
    if (sendmailPath.empty()) {
        return {SendResult::Failed, "no sendmail"};
    }
    int pipeFds[2];
    // Both ends are close-on-exec; dup2 makes the child's standard input inheritable, while the
    // write end is closed in the child, so sendmail sees the end of input when the parent closes
    // its end.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {SendResult::Failed, errnoText(errno)};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    // Whatever sendmail prints goes nowhere.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = sendmailPath;
    std::string recipientsFromHeaders = "-t";
    std::string noDotEnd = "-i";
    // posix_spawn takes non-const char pointers, hence the writable copies.
    char* argv[] = {program.data(), recipientsFromHeaders.data(), noDotEnd.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (spawned != 0) {
        ::close(pipeFds[1]);
        return {SendResult::Failed, "sendmail cannot be started: " + errnoText(spawned)};
    }
    // One deadline covers both the write and the wait for the child.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    // The sending thread blocks every signal, so a sendmail that ends early only makes
    // the write fail (EPIPE), never ends the program with SIGPIPE.
    const bool written = writeAll(pipeFds[1], notice.body, deadline);
    ::close(pipeFds[1]);
    int status = 0;
    for (;;) {
        // Polls every 10 ms without blocking; an error other than EINTR also ends the wait.
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            // After SIGKILL the child is still reaped, so no zombie process is left behind.
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return {SendResult::Failed, "sendmail did not end in time"};
        }
        ::usleep(10000);
    }
    // Every mail failure is Failed, never Refused, so a mail notice is always tried again.
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {SendResult::Failed, "sendmail failed"};
    }
    return {SendResult::Sent, ""};
}

}  // namespace

SendOutcome sendNotice(const NoticeTarget& target, const QueuedNotice& notice, long timeoutMs,
                       const std::string& sendmailPath) {
    if (target.channel == NoticeChannel::Mail) {
        return mail(notice, timeoutMs, sendmailPath);
    }
    // Every channel but mail, Ntfy included, is a POST of the rendered body to the target's
    // address.
    return perform(target.address, true, &notice, timeoutMs);
}

SendOutcome fetchUrl(const std::string& url, long timeoutMs) {
    // A GET with no body; only its status matters.
    return perform(url, false, nullptr, timeoutMs);
}

}  // namespace vintalo
