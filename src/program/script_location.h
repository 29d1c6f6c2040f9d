#pragma once

#include <string>

namespace vintalo {

// The script file the program uses: the one in `executableDirectory` when it is there,
// else $XDG_CONFIG_HOME/vintalo/vintalo_router.txt (default ~/.config/vintalo/) when
// that one is there, so an installed program in a read-only folder works; with neither,
// the one beside the executable, which the missing-file message names.
std::string locateScript(const std::string& executableDirectory);

// What the missing-file message adds: the folder where the script is also looked for,
// and the example script of an installation when there is one.
std::string missingScriptHint(const std::string& executableDirectory);

// The running program's own file.
std::string executablePath();

// The directory of the running program.
std::string executableDirectory();

}  // namespace vintalo
