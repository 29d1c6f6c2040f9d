/*
 * Keeps unsent notices as one JSON object per line in a single file, and rewrites the whole file
 * on every change. Each public read or change first takes Lock, an exclusive flock on
 * notices.lock. It then calls readLocked, and a change writes all lines back through replaceFile.
 * SendTurn is a second, non-waiting flock on notices.sending that keeps senders apart rather than
 * guarding the file. add also trims the oldest notices to the count and byte bounds given at
 * construction.
 */
#include "reporting/notice_queue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>

#include "files/file_replacement.h"
#include "files/private_folder.h"
#include "log/run_log.h"
#include "text/errno_text.h"

namespace vintalo {

namespace {

QString text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A missing or non-string value gives "".
std::string bytes(const QJsonValue& value) {
    return value.toString().toStdString();
}

// Compact JSON escapes any newline inside the body or headers, so each notice stays on one line,
// ended by "\n".
std::string line(const QueuedNotice& notice) {
    QJsonArray headers;
    for (const std::string& header : notice.headers) {
        headers.append(text(header));
    }
    const QJsonObject object{
        {"id", text(notice.id)},       {"target", text(notice.target)},
        {"event", text(notice.event)}, {"content_type", text(notice.contentType)},
        {"headers", headers},          {"body", text(notice.body)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

int openLockFile(const std::string& path) {
    // O_CREAT makes the lock file on first use with mode 0600; O_NOFOLLOW refuses a symbolic link
    // in its place; O_CLOEXEC keeps the descriptor, and so its lock, out of a spawned sendmail.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

class NoticeQueue::Lock {
  public:
    explicit Lock(const std::string& directory) : fd_(openLockFile(directory + "/notices.lock")) {
        if (fd_ >= 0) {
            // Blocks until other processes release the lock, and tries again only when a signal
            // interrupts the wait.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    // Closing the descriptor releases the flock.
    ~Lock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    int fd_;
};

NoticeQueue::SendTurn::SendTurn(const NoticeQueue& queue)
    : fd_(openLockFile(queue.directory_ + "/notices.sending")) {
    // LOCK_NB fails at once when another process holds the turn; fd_ becomes -1, so held() is
    // false.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

NoticeQueue::SendTurn::~SendTurn() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

NoticeQueue::NoticeQueue(std::string directory, std::size_t mostNotices, std::size_t mostBytes)
    : directory_(std::move(directory)), mostNotices_(mostNotices), mostBytes_(mostBytes) {}

// A missing file gives an empty list because the first getline fails; lines that are not objects,
// and objects without an id, are left out, and the next write drops them for good.
std::vector<QueuedNotice> NoticeQueue::readLocked() const {
    std::vector<QueuedNotice> notices;
    std::ifstream in(filePath(), std::ios::binary);
    std::string raw;
    while (std::getline(in, raw)) {
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(raw));
        if (!document.isObject()) {
            continue;  // a damaged line is no notice
        }
        const QJsonObject object = document.object();
        QueuedNotice notice{bytes(object["id"]),
                            bytes(object["target"]),
                            bytes(object["event"]),
                            bytes(object["content_type"]),
                            {},
                            bytes(object["body"])};
        for (const QJsonValue& header : object["headers"].toArray()) {
            notice.headers.push_back(bytes(header));
        }
        if (!notice.id.empty()) {
            notices.push_back(std::move(notice));
        }
    }
    return notices;
}

bool NoticeQueue::writeLocked(const std::vector<QueuedNotice>& notices) {
    std::string all;
    for (const QueuedNotice& notice : notices) {
        all += line(notice);
    }
    return writeText(all);
}

bool NoticeQueue::writeText(const std::string& text) {
    try {
        // replaceFile writes a new file and renames it over the old one, so a reader sees either
        // the old queue or the new one.
        replaceFile(filePath(), text, 0600);
        return true;
    } catch (const FileWriteError& error) {
        logEvent(std::string("the queue of notices cannot be written: ") + error.what());
        return false;
    }
}

bool NoticeQueue::add(const QueuedNotice& notice) {
    // The folder must exist before Lock, because the lock file lives in it.
    if (const int error = makePrivateFolders(directory_); error != 0) {
        logEvent("the queue of notices cannot be kept in " + directory_ + ": " + errnoText(error));
        return false;
    }
    const Lock lock(directory_);
    std::vector<QueuedNotice> notices = readLocked();
    notices.push_back(notice);
    std::vector<std::string> lines;
    std::size_t size = 0;
    for (const QueuedNotice& kept : notices) {
        lines.push_back(line(kept));
        // Each size counts the line with its newline, matching what writeText will write.
        size += lines.back().size();
    }
    std::size_t dropped = 0;
    // With bounds of 3 notices and 3 in the file, adding one gives 4, so the oldest is dropped and
    // 3 are written. The first condition keeps at least one notice, so a single new notice bigger
    // than mostBytes is still written.
    while (notices.size() - dropped > 1 &&
           (notices.size() - dropped > mostNotices_ || size > mostBytes_)) {
        logEvent("the queue of notices is full: the oldest (" + notices[dropped].event + ", " +
                 notices[dropped].id + ") is dropped unsent");
        size -= lines[dropped].size();
        ++dropped;
    }
    std::string all;
    all.reserve(size);
    for (std::size_t i = dropped; i < lines.size(); ++i) {
        all += lines[i];
    }
    return writeText(all);
}

std::optional<QueuedNotice> NoticeQueue::first() const {
    const Lock lock(directory_);
    std::vector<QueuedNotice> notices = readLocked();
    if (notices.empty()) {
        return std::nullopt;
    }
    // Every read goes to the file, so another process's additions are seen at once.
    return std::move(notices.front());
}

std::vector<QueuedNotice> NoticeQueue::all() const {
    const Lock lock(directory_);
    return readLocked();
}

bool NoticeQueue::remove(const std::string& id) {
    const Lock lock(directory_);
    std::vector<QueuedNotice> notices = readLocked();
    const auto before = notices.size();
    notices.erase(std::remove_if(notices.begin(), notices.end(),
                                 [&](const QueuedNotice& notice) { return notice.id == id; }),
                  notices.end());
    // When no notice has the id, nothing is rewritten and true is returned.
    return notices.size() == before || writeLocked(notices);
}

}  // namespace vintalo
