#include "instance/schedule_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "files/file_replacement.h"
#include "files/folder_lock.h"
#include "files/private_folder.h"
#include "files/regular_file.h"
#include "files/xdg_paths.h"
#include "instance/instance_socket.h"
#include "instance/schedule_store_text.h"
#include "log/run_log.h"
#include "schedule/schedule_verdict.h"

namespace vintalo {

namespace {

// A schedule text and a path for each script: a few hundred bytes each.
constexpr std::size_t kMaxStoreBytes = std::size_t{1} << 20;
constexpr const char* kNotifyKey = "notify";
constexpr const char* kNotifyOnKey = "notify_on";
// A save holds the lock for one read and one write of the small file.
constexpr std::chrono::milliseconds kLockWait{2000};

}  // namespace

bool worthKeeping(const Schedule& schedule) {
    // Without "now", a text the rule takes has a time of day.
    return !schedule.now && judgeSchedule(schedule).valid();
}

std::string ScheduleStore::defaultFile() {
    return configDirectory() + "/vintalo/vintalo.conf";
}

std::optional<std::string> ScheduleStore::read(std::string* readError) const {
    try {
        return readRegularFile(file_, kMaxStoreBytes);
    } catch (const FileReadError& error) {
        logEvent(std::string("the kept schedules cannot be read: ") + error.what());
        if (readError != nullptr) {
            *readError = error.what();
        }
    }
    return std::nullopt;
}

std::optional<std::string> ScheduleStore::load(const std::string& realScriptPath,
                                               std::string* readError) const {
    const std::optional<std::string> text = read(readError);
    if (!text) {
        return std::nullopt;
    }
    const std::string group = instanceName(realScriptPath);
    // The path is kept beside the text, so that another script with the same hash never
    // takes this one's schedule.
    if (iniValue(*text, group, "script") != realScriptPath) {
        return std::nullopt;
    }
    return iniValue(*text, group, "schedule");
}

std::optional<KeptNotices> ScheduleStore::loadNotices(const std::string& realScriptPath,
                                                      std::string* readError) const {
    const std::optional<std::string> text = read(readError);
    const std::string group = instanceName(realScriptPath);
    if (!text || iniValue(*text, group, "script") != realScriptPath) {
        return std::nullopt;
    }
    KeptNotices notices;
    const std::string kept = iniValue(*text, group, kNotifyKey).value_or("");
    std::string_view targets = kept;
    while (!targets.empty()) {
        const std::size_t end = targets.find('\n');
        if (const std::string_view target = targets.substr(0, end); !target.empty()) {
            notices.targets.emplace_back(target);
        }
        targets.remove_prefix(end == std::string_view::npos ? targets.size() : end + 1);
    }
    if (notices.targets.empty()) {
        return std::nullopt;
    }
    notices.events = iniValue(*text, group, kNotifyOnKey);
    return notices;
}

bool ScheduleStore::save(const std::string& realScriptPath, const std::string& scheduleText) {
    return update(realScriptPath, {{"schedule", scheduleText}});
}

bool ScheduleStore::saveNotices(const std::string& realScriptPath,
                                const std::optional<KeptNotices>& notices) {
    std::optional<std::string> targets;
    if (notices && !notices->targets.empty()) {
        targets = std::string();
        for (const std::string& target : notices->targets) {
            // One a line: a line end within one would make two of it.
            if (target.find_first_of("\r\n") != std::string::npos) {
                logEvent("a --notify target with a line end is not kept");
                continue;
            }
            *targets += (targets->empty() ? "" : "\n") + target;
        }
    }
    return update(realScriptPath, {{kNotifyKey, targets},
                                   {kNotifyOnKey, targets ? notices->events : std::nullopt}});
}

bool ScheduleStore::openToOthers() const {
    struct stat status {};
    if (::lstat(file_.c_str(), &status) != 0) {
        return false;
    }
    return status.st_uid != ::geteuid() || (status.st_mode & 077) != 0;
}

bool ScheduleStore::update(const std::string& realScriptPath, const Changes& changes) {
    const std::string folder = std::filesystem::path(file_).parent_path().string();
    // The configuration folder is the user's own (0700), as the secrets beside it need; one
    // that cannot be made shows in the lock or the write.
    static_cast<void>(makePrivateFolders(folder));
    // The folder's lock, so that two programs that save at once (two scripts) do not lose
    // each other's schedule.
    const FolderLock lock(folder.empty() ? "." : folder, kLockWait);
    if (!lock.held()) {
        return false;
    }
    bool saved = false;
    try {
        // The other scripts' sections are kept as they are; one that cannot be read is
        // not replaced by a file without them.
        const std::string text = readRegularFile(file_, kMaxStoreBytes).value_or("");
        const std::string group = instanceName(realScriptPath);
        Changes all = changes;
        all.emplace_back("script", realScriptPath);
        std::string replaced;
        if (iniValue(text, group, "script") == realScriptPath) {
            replaced = iniTextWithKeys(text, group, all);
        } else {
            // Another script's section under the same hash is replaced whole: nothing of it
            // is taken for this one's.
            std::vector<std::pair<std::string, std::string>> values;
            for (const auto& [key, value] : all) {
                if (value) {
                    values.emplace_back(key, *value);
                }
            }
            replaced = iniTextWithGroup(text, group, values);
        }
        // The notices' URLs may be secrets: the file is the user's alone.
        replaceFile(file_, replaced, 0600);
        saved = true;
    } catch (const FileReadError& error) {
        logEvent(std::string("the kept schedules cannot be read: ") + error.what());
    } catch (const FileWriteError& error) {
        logEvent(std::string("the kept schedules cannot be written: ") + error.what());
    }
    return saved;
}

}  // namespace vintalo
