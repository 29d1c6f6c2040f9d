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
// - Url: a reference at the very start of the URL stands for a URL or a path, and one
//   that is the whole authority ("http://${host}/") for the host, and goes in as it stands
//   (blanks and bytes outside printable ASCII percent-encoded). One inside an authority
//   that the text writes (after "SCHEME:/", "SCHEME://" or a leading "//", before the
//   first "/", "?" or "#") gets every byte but letters, digits and "-._~" encoded, so a
//   value can never add user information or change the host or the port (a value that
//   starts with "/" where the written host part ends, "http://r${path}", starts the path
//   instead). One in the path gets every byte percent-encoded that could end the path
//   ("?", "#", "%", blanks, bytes outside printable ASCII, and the rest of RFC 3986's
//   excluded bytes); one in the query or fragment gets every byte but letters, digits
//   and "-._~" encoded, so a value can never add a parameter. Backslashes count as
//   slashes.
// - Pattern ("capturar NAME REGEX"): NAME, up to the first blank, stays as written; in
//   REGEX the value goes in as literal text (every ASCII byte that is no letter, digit or
//   "_" escaped by a backslash).
// - Command ("exec "): the value stays one word of the command line, or part of the quoted
//   word it stands in: quoted, its quotes written as three (as the command line is split),
//   so that no value can add an argument.
// FormField, Json and Xml arguments have their own functions below, and an Expression
// reads its values itself; given here, they are treated as Plain.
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

// `text` with the references inside its character data and attribute values
// (xmlValueSpans) replaced by the values XML-escaped (xmlEscaped); references in markup,
// comments and CDATA sections stay as written.
std::string substituteXml(std::string_view text, const ValueLookup& lookup);

// The argument that `keyword`'s command gets: `written` with its references replaced as
// the keyword table says, past the NAME of a command that sets a value; FormField, Json,
// Xml and Expression arguments stay as written, since their commands replace them inside
// the structure they read ("postvar ", "httpjson ", "httpxml ", "calcular "). An argument
// with nothing to replace is handed back as it came, not copied.
std::string substitutedArgument(Keyword keyword, std::string written, const ValueLookup& lookup);

// Every text that `value` may become where a reference is replaced: as it stands, in
// each place of a URL, form-encoded, as JSON string content, in a "capturar " pattern and
// in a word of a command line. Masking each of them masks the value wherever it went.
std::vector<std::string> substitutedForms(std::string_view value);

// Percent-encodes every byte of `bytes` but ASCII letters, digits and "-._~".
std::string percentEncodeComponent(std::string_view bytes);

}  // namespace vintalo
