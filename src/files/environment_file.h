#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vintalo {

// The file of "NAME=value" lines that the package's user service (vintalo.service) names
// in EnvironmentFile=: $XDG_CONFIG_HOME/vintalo/vintalo.env (default
// ~/.config/vintalo/vintalo.env). The program itself never reads its values: systemd
// hands them to the service's environment.
std::string defaultEnvironmentFilePath();

// Whether `text`, read as systemd reads an environment file, sets `name`: a line
// "NAME=…", blanks before NAME and around "=" allowed; blank lines and lines that start
// with "#" or ";" say nothing.
bool environmentTextSets(std::string_view text, std::string_view name);

// Whether the file at `path` sets `name`; nothing when there is no file or it cannot be
// read (only the names are looked at, never shown).
std::optional<bool> environmentFileSets(const std::string& path, std::string_view name);

}  // namespace vintalo
