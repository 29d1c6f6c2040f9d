#include "install/autostart.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "files/file_replacement.h"
#include "files/xdg_paths.h"
#include "install/systemd_timer.h"
#include "process/script_location.h"
#include "schedule/schedule.h"
#include "schedule/schedule_verdict.h"
#include "script/run_outcome.h"

namespace vintalo {

namespace {

std::filesystem::path autostartFile() {
    return std::filesystem::path(configDirectory()) / "autostart" / "vintalo.desktop";
}

// Well-formed UTF-8 (RFC 3629): no stray or missing continuation byte, no overlong form,
// no surrogate, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        // The second byte's range after the leads that allow too much.
        const auto second = static_cast<unsigned char>(length > 1 ? text[i + 1] : 0);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Why `text` cannot stand in a desktop entry, or nothing. Its values are UTF-8 without
// control characters; a tab has an escape of its own, a line break would start a key of
// its own, and the rest have none.
std::optional<std::string> unwritable(std::string_view text) {
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            return "holds a line break";
        }
        if (c != '\t' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)) {
            return "holds a control character";
        }
    }
    if (!isValidUtf8(text)) {
        return "is not UTF-8 text";
    }
    return std::nullopt;
}

// Why the schedule text is refused (judgeSchedule), or nothing.
std::optional<std::string> scheduleFault(const std::string& text,
                                         const RegionalTimeFormat& format) {
    std::string fault = scheduleFaultText(judgeSchedule(parseSchedule(text, format)));
    return fault.empty() ? std::nullopt : std::optional<std::string>(std::move(fault));
}

// A new file renamed over the entry (see replaceFile): a launcher never reads half an
// entry, and a link or FIFO in its place is replaced, never written through.
bool writeEntry(const std::string& file, const std::string& text) {
    try {
        replaceFile(file, text, 0666);
        return true;
    } catch (const FileWriteError&) {
        return false;
    }
}

}  // namespace

std::string desktopExecArgument(std::string_view text) {
    // Inside quotes the format reserves '"', '`', '$' and '\'; the key's own string
    // escaping then doubles every backslash once more.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\t') {
            quoted += "\\t";  // the key's own escape; a raw tab is no valid value
            continue;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += "\\\\";
        }
        if (c == '\\') {
            quoted += "\\";  // the backslash itself, escaped as a string value
        }
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string desktopStringValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '\t') {
            value += "\\t";
        } else {
            value += c;
        }
    }
    return value;
}

std::string autostartEntry(const std::string& executable, const std::string& scheduleText) {
    return autostartEntry(AutostartTarget{autostartFile().string(), executable, std::nullopt},
                          scheduleText);
}

std::string autostartEntry(const AutostartTarget& target, const std::string& scheduleText) {
    std::string command = desktopExecArgument(target.executable);
    if (target.scriptPath) {
        command += " --script " + desktopExecArgument(*target.scriptPath);
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vintalo\n"
           "Comment=Re-establishes the network connection by scripting the router\n"
           "Comment[pt]=Restabelece a ligação à rede comandando o router\n"
           "Exec=" +
           command + " " + desktopExecArgument(scheduleText) +
           "\n"
           "TryExec=" +
           desktopStringValue(target.executable) +
           "\n"
           "Icon=vintalo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

int configureAutostart(const std::string& argument, const std::string& executable,
                       std::ostream& out, std::ostream& err, const RegionalTimeFormat& format) {
    const std::filesystem::path file = autostartFile();
    std::error_code error;
    if (argument == "off") {
        if (!std::filesystem::remove(file, error) && !error) {
            out << "autostart was off: " << file.string() << " does not exist\n";
            return kExitOk;
        }
        if (error) {
            err << "vintalo_router: cannot remove " << file.string() << ": " << error.message()
                << "\n";
            return kExitEndedEarly;
        }
        out << "autostart off: removed " << file.string() << "\n";
        return kExitOk;
    }
    if (const auto fault = unwritable(argument)) {
        err << "vintalo_router: the schedule text " << *fault
            << ", which an autostart entry cannot hold; nothing written\n";
        return kExitUsage;
    }
    if (const auto fault = scheduleFault(argument, format)) {
        err << "vintalo_router: " << *fault << "; autostart not written (see --check)\n";
        return kExitUsage;
    }
    if (const auto fault = unwritable(executable)) {
        err << "vintalo_router: the program's path " << *fault
            << ", which an autostart entry cannot hold; nothing written\n";
        return kExitEndedEarly;
    }
    std::filesystem::create_directories(file.parent_path(), error);
    if (!writeEntry(file.string(), autostartEntry(executable, argument))) {
        err << "vintalo_router: cannot write " << file.string() << "\n";
        return kExitEndedEarly;
    }
    out << "autostart on: " << file.string() << " starts " << executable << " '" << argument
        << "' at login\n";
    return kExitOk;
}

AutostartTarget autostartTarget(const std::string& executable, const std::string& realScriptPath,
                                bool foundByItself) {
    if (foundByItself) {
        return {autostartFile().string(), executable, std::nullopt};
    }
    const std::filesystem::path file =
        autostartFile().parent_path() / (timerUnitName(realScriptPath) + ".desktop");
    return {file.string(), executable, realScriptPath};
}

std::string writeAutostart(const AutostartTarget& target, const std::string& scheduleText,
                           const RegionalTimeFormat& format) {
    if (const auto fault = unwritable(scheduleText)) {
        return "the schedule text " + *fault + ", which an autostart entry cannot hold";
    }
    if (const auto fault = scheduleFault(scheduleText, format)) {
        return *fault;
    }
    for (const std::optional<std::string>& path :
         {std::optional<std::string>(target.executable), target.scriptPath}) {
        if (!path) {
            continue;
        }
        if (const auto fault = unwritable(*path)) {
            return "the path " + *path + " " + *fault + ", which an autostart entry cannot hold";
        }
    }
    const std::filesystem::path file(target.file);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (!writeEntry(target.file, autostartEntry(target, scheduleText))) {
        return "cannot write " + target.file;
    }
    return {};
}

std::string removeAutostart(const AutostartTarget& target) {
    std::error_code error;
    std::filesystem::remove(target.file, error);
    return error ? "cannot remove " + target.file + ": " + error.message() : std::string();
}

bool autostartWritten(const AutostartTarget& target) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(target.file, error));
}

}  // namespace vintalo
