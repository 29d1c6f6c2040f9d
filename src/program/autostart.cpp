#include "program/autostart.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/xdg_paths.h"
#include "script/run_outcome.h"

namespace vintalo {

namespace {

std::filesystem::path autostartFile() {
    return std::filesystem::path(configDirectory()) / "autostart" / "vintalo.desktop";
}

}  // namespace

std::string desktopExecArgument(std::string_view text) {
    // Inside quotes the format reserves '"', '`', '$' and '\'; the key's own string
    // escaping then doubles every backslash once more.
    std::string quoted = "\"";
    for (const char c : text) {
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

std::string autostartEntry(const std::string& executable, const std::string& scheduleText) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vintalo\n"
           "Comment=Re-establishes the network connection by scripting the router\n"
           "Comment[pt]=Restabelece a ligação à rede comandando o router\n"
           "Exec=" +
           desktopExecArgument(executable) + " " + desktopExecArgument(scheduleText) +
           "\n"
           "Icon=vintalo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

int configureAutostart(const std::string& argument, const std::string& executable,
                       std::ostream& out, std::ostream& err) {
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
    if (argument.find_first_of("\r\n") != std::string::npos) {
        err << "vintalo_router: a schedule text for autostart holds no line break\n";
        return kExitUsage;
    }
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream entry(file, std::ios::binary | std::ios::trunc);
    entry << autostartEntry(executable, argument);
    entry.close();
    if (error || !entry) {
        err << "vintalo_router: cannot write " << file.string() << "\n";
        return kExitEndedEarly;
    }
    out << "autostart on: " << file.string() << " starts " << executable << " '" << argument
        << "' at login\n";
    return kExitOk;
}

}  // namespace vintalo
