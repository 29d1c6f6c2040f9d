#include "instance/schedule_store.h"

#include <chrono>
#include <filesystem>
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

std::optional<std::string> ScheduleStore::load(const std::string& realScriptPath,
                                               std::string* readError) const {
    std::optional<std::string> text;
    try {
        text = readRegularFile(file_, kMaxStoreBytes);
    } catch (const FileReadError& error) {
        logEvent(std::string("the kept schedules cannot be read: ") + error.what());
        if (readError != nullptr) {
            *readError = error.what();
        }
        return std::nullopt;
    }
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

bool ScheduleStore::save(const std::string& realScriptPath, const std::string& scheduleText) {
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
        replaceFile(file_,
                    iniTextWithGroup(text, instanceName(realScriptPath),
                                     {{"schedule", scheduleText}, {"script", realScriptPath}}),
                    0666);
        saved = true;
    } catch (const FileReadError& error) {
        logEvent(std::string("the kept schedules cannot be read: ") + error.what());
    } catch (const FileWriteError& error) {
        logEvent(std::string("the kept schedules cannot be written: ") + error.what());
    }
    return saved;
}

}  // namespace vintalo
