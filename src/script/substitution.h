#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/keywords.h"

namespace vintalo {

// One "${NAME}" of an argument: the bytes [begin, end) it takes, and NAME.
struct VariableReference {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string name;
};

// The longest NAME a reference may have.
inline constexpr std::size_t kMaxReferenceName = 200;

// The references of `text` in order: "${", a NAME of 1 to 200 letters, digits, "_", "-",
// "." and ":", then "}". Anything else, "${ x}" or a "${" left open, is plain text.
std::vector<VariableReference> findReferences(std::string_view text);

// The value a reference's NAME stands for; nothing when it names nothing defined, and the
// reference then stays as written.
using ValueLookup = std::function<std::optional<std::string>(const std::string& name)>;

// `text` with each reference replaced as `context` needs:
// - Plain: the value as it stands.
// - Url: a reference at the very start of the URL stands for a URL or a path and goes in
//   as it stands (blanks and bytes outside printable ASCII percent-encoded); one in the
//   path gets every byte percent-encoded that could end the path ("?", "#", "%", blanks,
//   bytes outside printable ASCII, and the rest of RFC 3986's excluded bytes); one in the
//   query or fragment gets every byte but letters, digits and "-._~" encoded, so a value
//   can never add a parameter.
// - Pattern ("capturar NAME REGEX"): NAME, up to the first blank, stays as written; in
//   REGEX the value goes in as literal text (every ASCII byte that is no letter, digit or
//   "_" escaped by a backslash).
// - Command ("exec "): the value stays one word of the command line, or part of the quoted
//   word it stands in: quoted, its quotes written as three (as the command line is split),
//   so that no value can add an argument.
// FormField and Json arguments have their own functions below; given here, they are
// treated as Plain.
std::string substitute(std::string_view text, ArgumentSubstitution context,
                       const ValueLookup& lookup);

// The name and value of a "postvar " argument, split as the form field rule splits the
// text as written (before the first "=", and between it and a second), each then with its
// references replaced by the values as they stand; the form encoding follows.
std::pair<std::string, std::string> substituteFormField(std::string_view argument,
                                                        const ValueLookup& lookup);

// `text` with the references inside its string literals replaced by the values as JSON
// string content (quotes, backslashes and control characters escaped); references
// outside a string stay as written.
std::string substituteJson(std::string_view text, const ValueLookup& lookup);

// The argument that `keyword`'s command gets: `written` with its references replaced as
// the keyword table says; FormField and Json arguments stay as written, since their
// commands replace them inside the structure they read ("postvar ", "httpjson "). An
// argument with nothing to replace is handed back as it came, not copied.
std::string substitutedArgument(Keyword keyword, std::string written, const ValueLookup& lookup);

// Percent-encodes every byte of `bytes` but ASCII letters, digits and "-._~".
std::string percentEncodeComponent(std::string_view bytes);

}  // namespace vintalo
