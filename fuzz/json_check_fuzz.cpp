// The JSON check and the JSON helpers. A text that passes stays JSON inside an array and
// as an object's member and stops being JSON with a byte of garbage after it; any bytes
// escaped as string content make a JSON string; the string spans of a text lie inside it
// in order; the log's mask of secret members keeps a JSON text JSON.
//
// Input: the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script/secret_member_mask.h"
#include "secrets/secret_mask.h"
#include "text/json_text.h"

namespace {

using vintalo::fuzz::check;

bool isJson(const std::string& text) {
    return !vintalo::jsonTextError(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    if (isJson(text)) {
        check(isJson("[" + text + "]"), "a JSON value stays JSON inside an array");
        check(isJson("{\"k\": " + text + "}"), "a JSON value stays JSON as a member");
        check(!isJson(text + "x"), "garbage after a JSON value is no JSON");
        check(!isJson(text + "," + text), "two values are no JSON text");
    }
    check(isJson("\"" + vintalo::jsonStringContent(text) + "\""),
          "any bytes escaped are a JSON string");

    std::size_t after = 0;
    for (const vintalo::JsonStringSpan& span : vintalo::jsonStringSpans(text)) {
        check(span.begin >= after + 1 && span.begin <= span.end && span.end <= text.size(),
              "string spans lie inside the text in order");
        check(text[span.begin - 1] == '"', "a span follows its opening quote");
        after = span.end;
    }
    // The log's mask replaces whole string values: JSON stays JSON (where no URL password or
    // Authorization value, masked to the end of its line, is in it).
    const std::string masked = vintalo::maskSecretJsonMembers(text);
    if (isJson(text) && vintalo::maskSecrets(text) == text) {
        check(isJson(masked), "a masked JSON text stays JSON");
    }
    return 0;
}
