#include "process/display_probe.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLibraryInfo>
#include <cstdlib>
#include <cstring>

namespace vintalo {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// libxcb is what Qt's X platform connects with; loaded only for this test, so the
// program has no link to X when it runs without one.
bool xDisplayOpens(const std::string& display) {
    void* xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (xcb == nullptr) {
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool opens = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        void* connection = connect(display.c_str(), nullptr);
        opens = connection != nullptr && hasError(connection) == 0;
        if (connection != nullptr) {
            disconnect(connection);
        }
    }
    ::dlclose(xcb);
    return opens;
}

bool waylandSocketAccepts(const std::string& display) {
    std::string path = display;
    if (path.empty() || path[0] != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            return false;
        }
        path = runtime + "/" + display;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool accepts =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepts;
}

// Qt aborts when a platform it is told to use has no plugin.
bool waylandPluginInstalled() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

}  // namespace

DisplayProbe probeDisplay() {
    const std::string platform = environment("QT_QPA_PLATFORM");
    const bool wantsX = platform.rfind("xcb", 0) == 0;
    const bool wantsWayland = platform.rfind("wayland", 0) == 0;
    if (!platform.empty() && !wantsX && !wantsWayland) {
        return {true, ""};
    }
    const std::string x = environment("DISPLAY");
    const std::string wayland = environment("WAYLAND_DISPLAY");
    if (x.empty() && wayland.empty()) {
        return {false, "neither DISPLAY nor WAYLAND_DISPLAY is set"};
    }
    if (!wantsWayland && !x.empty() && xDisplayOpens(x)) {
        return {true, ""};
    }
    if (!wantsX && !wayland.empty() && waylandSocketAccepts(wayland)) {
        if (!waylandPluginInstalled()) {
            return {false,
                    "only a Wayland display is there, and Qt's wayland platform is not "
                    "installed"};
        }
        if (platform.empty()) {
            ::setenv("QT_QPA_PLATFORM", "wayland", 1);
        }
        return {true, ""};
    }
    std::string reason = "the display cannot be opened (";
    reason += x.empty() ? "" : "DISPLAY=" + x;
    reason += !x.empty() && !wayland.empty() ? ", " : "";
    reason += wayland.empty() ? "" : "WAYLAND_DISPLAY=" + wayland;
    return {false, reason + ")"};
}

}  // namespace vintalo
