#include "install/systemd_timer.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/file_replacement.h"
#include "files/xdg_paths.h"
#include "install/systemd_unit_text.h"
#include "process/script_location.h"
#include "schedule/schedule.h"
#include "schedule/schedule_verdict.h"
#include "script/run_outcome.h"

extern char** environ;

namespace vintalo {

namespace {

namespace fs = std::filesystem;

std::string calendarOf(double timeOfDay) {
    const auto ms = static_cast<long long>(std::llround(timeOfDay * 86400000.0));
    char text[32];
    std::snprintf(text, sizeof text, "*-*-* %02lld:%02lld:%02lld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60);
    std::string calendar = text;
    if (ms % 1000 != 0) {
        std::snprintf(text, sizeof text, ".%03lld", ms % 1000);
        calendar += text;
    }
    return calendar;
}

// What the calendar lines say in the unit's description: "03:00:00, 15:30:00".
std::string timesOf(const std::vector<std::string>& calendars) {
    std::string times;
    for (const std::string& calendar : calendars) {
        times += (times.empty() ? "" : ", ") + calendar.substr(6);
    }
    return times;
}

fs::path unitDirectory() {
    return fs::path(configDirectory()) / "systemd" / "user";
}

// Written beside and renamed over the old file, so a unit is never seen half written; the
// new file is one of its own (see replaceFile), never a link or FIFO someone put there.
bool writeFile(const fs::path& file, const std::string& text) {
    try {
        replaceFile(file.string(), text, 0666);
        return true;
    } catch (const FileWriteError&) {
        return false;
    }
}

int removeTimer(const std::string& scriptPath, std::ostream& out, std::ostream& err) {
    std::error_code error;
    const std::string real = fs::weakly_canonical(fs::absolute(scriptPath), error).string();
    const std::string name = timerUnitName(error ? scriptPath : real);
    const fs::path directory = unitDirectory();
    int removed = 0;
    for (const fs::path& file : {directory / "timers.target.wants" / (name + ".timer"),
                                 directory / (name + ".timer"), directory / (name + ".service")}) {
        std::error_code failure;
        if (fs::remove(file, failure)) {
            out << "removed " << file.string() << "\n";
            ++removed;
        } else if (failure) {
            err << "vintalo_router: cannot remove " << file.string() << ": " << failure.message()
                << "\n";
            return kExitEndedEarly;
        }
    }
    if (removed == 0) {
        out << "there was no timer for " << real << " (" << name << ".timer)\n";
        return kExitOk;
    }
    out << "to stop it now:\n  systemctl --user stop " << name
        << ".timer; systemctl --user daemon-reload\n";
    return kExitOk;
}

}  // namespace

TimerCalendar timerCalendarLines(const std::string& scheduleText,
                                 const RegionalTimeFormat& format) {
    // The schedule's entries are read here alone, as the program reads them.
    TimerCalendar calendar;
    for (const ScheduleEntry& entry : parseSchedule(scheduleText, format).entries) {
        if (!entry.timeOfDay) {
            calendar.unreadable.push_back(entry.text);
            continue;
        }
        const std::string line = calendarOf(*entry.timeOfDay);
        if (std::find(calendar.calendars.begin(), calendar.calendars.end(), line) ==
            calendar.calendars.end()) {
            calendar.calendars.push_back(line);
        }
    }
    return calendar;
}

std::optional<std::string> systemdCalendarReport(const std::vector<std::string>& calendars) {
    if (calendars.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> words{"systemd-analyze", "calendar"};
    words.insert(words.end(), calendars.begin(), calendars.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) == 0) {
            timedOut = true;
            break;
        }
        char chunk[4096];
        const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (timedOut) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

std::string timerUnitName(const std::string& realScriptPath) {
    // FNV-1a: small, and the same in every build, unlike std::hash.
    std::uint32_t hash = 2166136261u;
    for (const char c : realScriptPath) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
    return std::string("vintalo-") + text;
}

TimerUnitsResult timerUnits(const std::string& scheduleText, const RegionalTimeFormat& format,
                            const std::string& executable, const std::string& realScriptPath) {
    const TimerCalendar calendar = timerCalendarLines(scheduleText, format);
    if (calendar.calendars.empty()) {
        return {std::nullopt, "no schedule entry can be read in \"" + scheduleText + "\""};
    }
    if (const std::string fault =
            scheduleFaultText(judgeSchedule(parseSchedule(scheduleText, format)));
        !fault.empty()) {
        return {std::nullopt, fault};
    }
    const std::optional<std::string> program = unitExecProgram(executable);
    if (!program) {
        return {std::nullopt, "the program's path " + executable +
                                  " cannot stand in a unit (it must be absolute, without "
                                  "quotes, backslashes or control characters)"};
    }
    const std::optional<std::string> script = unitExecArgument(realScriptPath);
    const std::optional<std::string> described = unitValue(realScriptPath);
    if (!script || !described) {
        return {std::nullopt,
                "the script's path cannot stand in a unit (it holds a line break, "
                "another control character or bytes that are not UTF-8)"};
    }
    TimerUnits units;
    units.name = timerUnitName(realScriptPath);
    const std::string origin =
        "# Written by vintalo_router --timer; \"vintalo_router --timer "
        "off --script PATH\" removes it.\n";
    units.timer = origin + "[Unit]\nDescription=Vintalo: run " + *described + " at " +
                  timesOf(calendar.calendars) + "\n\n[Timer]\n";
    for (const std::string& line : calendar.calendars) {
        units.timer += "OnCalendar=" + line + "\n";
    }
    // A time missed while the machine was off or the user logged out comes at the next
    // start; the run comes at its second, not within systemd's default minute.
    units.timer += "Persistent=true\nAccuracySec=1s\nUnit=" + units.name +
                   ".service\n\n[Install]\nWantedBy=timers.target\n";
    units.service = origin + "[Unit]\nDescription=Vintalo: run " + *described +
                    " once\n\n[Service]\nType=oneshot\nExecStart=" + *program +
                    " --headless \"now!\" --script " + *script + "\n";
    return {units, {}};
}

std::string currentUserName() {
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry != nullptr && entry->pw_name != nullptr && *entry->pw_name != '\0') {
        return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr && *user != '\0' ? user : "$USER";
}

bool lingerEnabled(const std::string& user, const std::string& lingerFolder) {
    std::error_code error;
    return !user.empty() && user.find('/') == std::string::npos &&
           fs::exists(fs::path(lingerFolder) / user, error);
}

int configureTimer(const std::string& argument, const std::string& scriptPath,
                   const std::string& executable, const RegionalTimeFormat& format,
                   std::ostream& out, std::ostream& err, const std::string& lingerFolder) {
    if (argument == "off") {
        return removeTimer(scriptPath, out, err);
    }
    std::error_code error;
    const fs::path real = fs::canonical(scriptPath, error);
    if (error || !fs::is_regular_file(real, error)) {
        err << "vintalo_router: no script file at " << scriptPath
            << ": a timer would have nothing to run\n";
        return kExitNoScript;
    }
    const TimerUnitsResult result = timerUnits(argument, format, executable, real.string());
    if (!result.units) {
        err << "vintalo_router: " << result.error << "\n";
        return kExitUsage;
    }
    const TimerUnits& units = *result.units;
    const fs::path directory = unitDirectory();
    fs::create_directories(directory, error);
    const fs::path timerFile = directory / (units.name + ".timer");
    const fs::path serviceFile = directory / (units.name + ".service");
    // The service first: a timer never points at a service that is not there.
    for (const auto& [file, text] :
         {std::pair{serviceFile, units.service}, std::pair{timerFile, units.timer}}) {
        if (!writeFile(file, text)) {
            err << "vintalo_router: cannot write " << file.string() << "\n";
            return kExitEndedEarly;
        }
    }
    out << "wrote " << serviceFile.string() << ":\n" << units.service << "\n";
    out << "wrote " << timerFile.string() << ":\n" << units.timer << "\n";
    out << "to start it now and at every login:\n  systemctl --user daemon-reload && "
           "systemctl --user enable --now "
        << units.name << ".timer\n";
    // Without lingering the user's systemd, and the timer with it, ends with the last login
    // session: a server's timer would run only while someone is logged in.
    const std::string user = currentUserName();
    if (!lingerEnabled(user, lingerFolder)) {
        out << "lingering is off for " << user
            << ": the timer runs only while you are logged in; to run it at its times "
               "while you are logged out too:\n  loginctl enable-linger "
            << user << "\n";
    }
    return kExitOk;
}

}  // namespace vintalo
