#pragma once

#include <optional>
#include <string>

namespace vintalo {

// The script file the program uses: the one in `executableDirectory` when it is there,
// else $XDG_CONFIG_HOME/vintalo/vintalo_router.txt (default ~/.config/vintalo/) when
// that one is there, so an installed program in a read-only folder works. With neither,
// the one the missing-file texts name: the configured one for an installed program
// (one with an example script), else the one beside the executable.
std::string locateScript(const std::string& executableDirectory);

// $XDG_CONFIG_HOME/vintalo/vintalo_router.txt, with the default below.
std::string configuredScriptPath();

// The example script of an installation (share/doc/vintalo/ beside the executable's bin/
// folder), when the program is installed.
std::optional<std::string> exampleScript(const std::string& executableDirectory);

// What the missing-file message box adds, in Portuguese as the box: the configured script
// and the example script of an installation when there is one.
std::string missingScriptHint(const std::string& executableDirectory);

// The message of a missing script file, in Portuguese as the box. For the script the
// program found by itself, the fixed text (the file beside the executable) with
// missingScriptHint; for one the user named by --script (`givenByUser`), that file alone,
// and the example script of an installation.
std::string missingScriptMessage(const std::string& scriptPath, bool givenByUser,
                                 const std::string& executableDirectory);

// The same in English for the log and --check, to follow "no script file at PATH": the
// other place where the program looked, when it chose `scriptPath` itself (not
// `givenByUser`), and the example script of an installation; empty when there is neither.
std::string missingScriptNote(const std::string& scriptPath, bool givenByUser,
                              const std::string& executableDirectory);

// The running program's own file.
std::string executablePath();

// The directory of the running program.
std::string executableDirectory();

}  // namespace vintalo
