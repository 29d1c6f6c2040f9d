#pragma once

#include <string>

namespace vintalo {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
std::string configDirectory();

// The program's own state folder (run log, run records): $XDG_STATE_HOME/vintalo, or
// ~/.local/state/vintalo when it is unset or not absolute.
std::string stateDirectory();

}  // namespace vintalo
