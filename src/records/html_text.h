#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// `text` as the character data or attribute value of an HTML page that is also
// well-formed XML: "&", "<", ">", '"' and "'" as references, and what XML cannot hold (a
// control character other than tab and line end, a byte that is no UTF-8, U+FFFE and
// U+FFFF) as U+FFFD. Every recorded text goes through it before it reaches the report.
std::string htmlText(std::string_view text);

}  // namespace vintalo
