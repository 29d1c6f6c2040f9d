#pragma once

#include <string>

namespace vintalo {

struct DisplayProbe {
    bool available = false;
    // Why there is no display, for the log.
    std::string reason;
};

// Whether the windows can start, found out before any toolkit code runs (the toolkit
// aborts the process when its platform cannot open a display). A platform named in
// QT_QPA_PLATFORM other than xcb or wayland needs no display and counts as there.
// Otherwise the X display of DISPLAY must accept a connection, or the socket of
// WAYLAND_DISPLAY must; with Wayland alone QT_QPA_PLATFORM is set to "wayland".
DisplayProbe probeDisplay();

}  // namespace vintalo
