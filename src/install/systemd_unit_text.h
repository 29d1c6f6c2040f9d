#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vintalo {

// Texts that go into a systemd unit file as the reader of units takes them back.

// A value in which "%" would start a specifier: every "%" doubled. Nothing when the text
// cannot stand in a unit at all: a control character (a line break would end the
// setting) or bytes that are not UTF-8.
std::optional<std::string> unitValue(std::string_view text);

// The program of ExecStart=, quoted. systemd takes only an absolute path without quotes
// or backslashes there (and no "$" expansion happens in it); nothing for any other.
std::optional<std::string> unitExecProgram(std::string_view path);

// One argument of ExecStart=, quoted so that it reaches the program as one argument
// exactly as given: '"' and '\' escaped, "%" and "$" doubled. Nothing as for unitValue.
std::optional<std::string> unitExecArgument(std::string_view text);

}  // namespace vintalo
