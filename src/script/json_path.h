#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// One step of a path into a JSON value: a member of an object, or an element of an array.
struct JsonPathStep {
    std::string member;                // when `index` is empty
    std::optional<std::size_t> index;  // 0-based
};

// A path that cannot be read, with the 1-based character where reading stopped.
class JsonPathError : public std::runtime_error {
  public:
    JsonPathError(const std::string& what, std::size_t position)
        : std::runtime_error(what + " at character " + std::to_string(position)),
          position_(position) {}
    std::size_t position() const { return position_; }

  private:
    std::size_t position_;
};

// The largest index a path may name.
inline constexpr std::size_t kMaxJsonPathIndex = 999999999;

// Reads a path such as `result[1].ubus_rpc_session` or `data.token`: a member name or an
// index first, then `.NAME` for a member and `[N]` for an element; `["NAME"]` names a
// member that holds ".", "[" or a blank (with \" and \\ for a quote and a backslash).
// A NAME is any bytes but blanks, control bytes, ".", "[", "]" and the quote; N is
// decimal digits, at most kMaxJsonPathIndex. Blanks around the path are left out. Throws
// JsonPathError for anything else.
std::vector<JsonPathStep> readJsonPath(std::string_view path);

// The first `count` steps as a path that reads back to them (`result[1]`, `data["a.b"]`).
std::string jsonPathText(const std::vector<JsonPathStep>& steps, std::size_t count);

// What a path found in a JSON text.
struct JsonPathValue {
    enum class Outcome {
        Found,    // `value` is the member's text
        Missing,  // `why` says what the path found instead
        NotJson,  // `why` says where the text breaks the grammar
    };
    Outcome outcome = Outcome::Missing;
    std::string value;
    std::string why;
};

// Follows `steps` into `json` (one JSON text, a UTF-8 byte order mark before it allowed).
// A string is found as its text (escapes undone, UTF-8), a number, true or false as
// written. The member of an object named twice is its last. A missing member or element,
// a step into what is no object or array, and a null, object or array at the end are
// Missing, with a text that names the path and what was there ("result[1] is missing:
// result holds 1 element").
JsonPathValue findJsonPath(std::string_view json, const std::vector<JsonPathStep>& steps);

}  // namespace vintalo
