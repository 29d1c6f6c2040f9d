#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vintalo {

// Why `text` is no well-formed XML document (Qt's stream reader: one root element, tags
// that match, declared entities, characters XML 1.0 allows), with the line and column
// where reading stopped; nothing when it is one. Nothing outside the text is fetched.
std::optional<std::string> xmlTextError(std::string_view text);

}  // namespace vintalo
