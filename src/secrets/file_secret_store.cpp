/*
 * Keeps named secrets in a small private text file of NAME=value lines. Reading goes through
 * readFile, which opens the file without following links and refuses it unless the user owns it
 * and no group or other permission bit is set; lookup and holds parse that text with entries.
 * Storing checks the name and value, creates the folder, takes the folder lock, reads the current
 * text, rewrites it with fileTextWithSecret and replaces the file as a whole at mode 0600. Read
 * and write errors of the file layer come back as SecretStoreError.
 */
#include "secrets/file_secret_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "files/file_replacement.h"
#include "files/folder_lock.h"
#include "files/private_folder.h"
#include "files/regular_file.h"
#include "files/xdg_paths.h"
#include "text/errno_text.h"

namespace vintalo {

namespace {

// A store holds the lock for one read and one write of the small file.
constexpr std::chrono::milliseconds kStoreLockWait{2000};

struct Line {
    std::string_view name;
    std::string_view value;
};

// The entries of the file's text, in order; other lines are left out.
std::vector<Line> entries(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is taken too: npos removes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A trailing carriage return is dropped, so files with CRLF line ends give the same names
        // and values.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::size_t equals = line.find('=');
        // The name runs to the first "=", so the value may hold further "=": "A=b=c" gives name
        // "A" and value "b=c".
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
            continue;
        }
        lines.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    return lines;
}

// The folder of `path`, created (0700) with the folders above it when missing.
void makeFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A path with no slash, or one directly under the root, needs no folder made.
    if (slash == std::string::npos || slash == 0) {
        return;
    }
    const std::string folder = path.substr(0, slash);
    if (const int error = makePrivateFolders(folder); error != 0) {
        throw SecretStoreError(errnoText("cannot create " + folder, error));
    }
}

}  // namespace

std::optional<std::string> secretInFileText(std::string_view text, std::string_view name) {
    std::optional<std::string> value;
    for (const Line& line : entries(text)) {
        if (line.name == name) {
            // There is no early return, so a later line with the same name overrides an earlier
            // one.
            value = std::string(line.value);
        }
    }
    return value;
}

std::string fileTextWithSecret(std::string_view text, const std::string& name,
                               const std::string& value) {
    std::string result;
    bool replaced = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Unlike entries, no carriage return is stripped here, and every kept line is written back
        // ending in a plain newline, the last one included.
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (!line.empty() && line.front() != '#' && equals != std::string_view::npos &&
            line.substr(0, equals) == name) {
            // Later lines with the name are dropped, so the result has exactly one line for it:
            // "A=1\nA=2\n" stored with A=3 gives "A=3\n".
            if (!replaced) {
                result += name + "=" + value + "\n";
                replaced = true;
            }
            continue;
        }
        result.append(line);
        result += '\n';
    }
    if (!replaced) {
        result += name + "=" + value + "\n";
    }
    return result;
}

std::string defaultSecretFilePath() {
    return configDirectory() + "/vintalo/secrets";
}

FileSecretStore::FileSecretStore(std::string path) : path_(std::move(path)) {}

std::optional<std::string> FileSecretStore::readFile() const {
    try {
        // Not through a link: the checks below are of the file itself.
        const int fd = openRegularFile(path_, O_NOFOLLOW);
        if (fd < 0) {
            return std::nullopt;
        }
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            throw SecretStoreError(errnoText("cannot read " + path_, errno));
        }
        // Any permission bit for group or others (mode & 077) refuses the file: 0600 and 0400
        // pass, 0640 does not.
        if (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
            throw SecretStoreError(path_ +
                                   " is refused: it must be your own and closed to others "
                                   "(chmod 600 " +
                                   path_ + ")");
        }
        return readOpenedFile(fd, path_, static_cast<std::size_t>(kMaxFileBytes));
    } catch (const FileReadError& error) {
        throw SecretStoreError(error.what());
    }
}

std::optional<std::string> FileSecretStore::lookup(const std::string& name,
                                                   const std::function<void()>&) {
    const std::optional<std::string> text = readFile();
    if (!text) {
        return std::nullopt;
    }
    const std::optional<std::string> value = secretInFileText(*text, name);
    // The size is checked after parsing, so an oversized value in the file fails the lookup rather
    // than being cut.
    if (value && value->size() > kMaxSecretBytes) {
        throw SecretStoreError("the secret " + name + " in " + path_ + " is longer than 64 KiB");
    }
    return value;
}

std::optional<bool> FileSecretStore::holds(const std::string& name, const std::function<void()>&) {
    const std::optional<std::string> text = readFile();
    if (!text) {
        return false;
    }
    for (const Line& line : entries(*text)) {
        if (line.name == name) {
            return true;
        }
    }
    return false;
}

void FileSecretStore::store(const std::string& name, const std::string& value) {
    if (!isSecretName(name)) {
        throw SecretStoreError("\"" + name +
                               "\" is no secret name: 1 to 128 letters, digits, _, - and .");
    }
    // Newlines and NUL are refused because each entry must stay one line; the explicit length 3
    // keeps the NUL in the set.
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        throw SecretStoreError("a secret for " + path_ + " must be one line of text");
    }
    if (value.size() > kMaxSecretBytes) {
        throw SecretStoreError("a secret may have at most 64 KiB");
    }
    makeFolderOf(path_);
    // Under the folder's lock, so that programs that store at once (two --secret, say) keep
    // each other's line: each reads the file and replaces it as a whole.
    const std::size_t slash = path_.rfind('/');
    // The folder keeps its trailing slash; a bare file name locks the current folder.
    const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
    const FolderLock lock(folder, kStoreLockWait);
    if (!lock.held()) {
        throw SecretStoreError("cannot lock " + folder + " to write " + path_ +
                               ": another program holds it");
    }
    // Read under the lock, so a line another writer added in the meantime is kept; a missing file
    // starts from empty text.
    const std::string text = fileTextWithSecret(readFile().value_or(""), name, value);
    try {
        replaceFile(path_, text, 0600);
    } catch (const FileWriteError& error) {
        throw SecretStoreError(error.what());
    }
}

}  // namespace vintalo
