#pragma once

#include "common/run_log.h"

// The desktop program is a module that the executable loads only when a display is
// there, so that the headless program never maps the widget libraries.
extern "C" {

struct VintaloDesktopStart {
    int* argc;
    char** argv;
    // The program's run log, installed in the module for the desktop's life.
    vintalo::RunLog* log;
    const char* scriptPath;
    // nullptr when the command line gave none.
    const char* scheduleText;
};

// Runs the desktop program to its end and returns the exit code.
int vintaloRunDesktop(const VintaloDesktopStart* start);
using VintaloRunDesktop = int (*)(const VintaloDesktopStart*);

inline constexpr const char* kVintaloDesktopModule = "libvintalo_desktop.so";
inline constexpr const char* kVintaloDesktopEntry = "vintaloRunDesktop";
}
