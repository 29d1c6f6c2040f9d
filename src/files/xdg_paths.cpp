/*
 * Builds the config and state folder paths from the XDG variables, taking a variable only when it
 * starts with '/', and otherwise falling back to folders under $HOME.
 */
#include "files/xdg_paths.h"

#include <cstdlib>

namespace vintalo {

namespace {

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    // An unset HOME gives an empty string, so the fallbacks become root paths such as "/.config".
    return home != nullptr ? home : "";
}

}  // namespace

std::string configDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    return homeDirectory() + "/.config";
}

std::string stateDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/vintalo";
    }
    return homeDirectory() + "/.local/state/vintalo";
}

}  // namespace vintalo
