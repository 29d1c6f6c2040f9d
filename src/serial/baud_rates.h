#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vintalo {

// The speed of a serial line when its address names none.
inline constexpr std::string_view kDefaultBaud = "115200";

// The termios speed constant (B9600, ...) of a baud rate written in decimal, from the
// fixed table of rates that Linux terminals take; nothing for any other text.
std::optional<unsigned> baudSpeed(std::string_view baud);

// The rates of the table, "300, 600, ... 4000000", for an error text.
std::string supportedBauds();

}  // namespace vintalo
