#pragma once

// What the program hands the desktop module, which it loads only when a display is there,
// so that the headless program never maps the widget libraries. C linkage: the module may
// come from another build, and a start of another version is refused rather than read.
// Both sides reach the engine itself (the run log, the command line and the root both
// front ends are built on) through the one shared engine library they are linked with.
namespace vintalo {
struct CommandLine;
}

extern "C" {

// Raised whenever the start's layout or meaning changes.
#define VINTALO_DESKTOP_START_VERSION 3

struct VintaloDesktopStart {
    // VINTALO_DESKTOP_START_VERSION of the program that fills it.
    int version;
    int* argc;
    char** argv;
    const char* scriptPath;
    // The command line, read once by the program: the module reads argv no more.
    const vintalo::CommandLine* commandLine;
};

// Runs the desktop program to its end and returns the exit code; a start of another
// version gives VINTALO_DESKTOP_WRONG_VERSION at once.
int vintaloRunDesktop(const VintaloDesktopStart* start);
typedef int (*VintaloRunDesktop)(const VintaloDesktopStart*);

#define VINTALO_DESKTOP_WRONG_VERSION 70
#define VINTALO_DESKTOP_MODULE "libvintalo_desktop.so"
#define VINTALO_DESKTOP_ENTRY "vintaloRunDesktop"
}
