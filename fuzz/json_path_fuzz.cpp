// The paths of "capturarjson" and what they find. A path either reads or fails with a
// JsonPathError whose character lies within it, and a path read writes back as a text that
// reads to the same steps; following a path never fails: it finds a value (a number or a
// boolean as it stands in the text), or says why not, naming the path; a text that is no
// JSON is told as such.
//
// Input: a path, a 0 byte, then the JSON text (without a 0 byte, the whole input is the
// text and the path is `result[1].ubus_rpc_session`).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "script/json_path.h"
#include "text/json_text.h"

namespace {

using vintalo::JsonPathStep;
using vintalo::JsonPathValue;
using vintalo::fuzz::check;

bool sameSteps(const std::vector<JsonPathStep>& a, const std::vector<JsonPathStep>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].index != b[i].index || (!a[i].index && a[i].member != b[i].member)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t zero = input.find('\0');
    const std::string path(zero == std::string_view::npos ? "result[1].ubus_rpc_session"
                                                          : input.substr(0, zero));
    const std::string json(zero == std::string_view::npos ? input : input.substr(zero + 1));

    std::vector<JsonPathStep> steps;
    try {
        steps = vintalo::readJsonPath(path);
    } catch (const vintalo::JsonPathError& e) {
        check(e.position() >= 1 && e.position() <= path.size() + 1,
              "a path's error lies within it");
        return 0;
    }
    check(!steps.empty(), "a path read has a step");
    const std::string written = vintalo::jsonPathText(steps, steps.size());
    check(sameSteps(vintalo::readJsonPath(written), steps), "a path written reads back");

    const JsonPathValue found = vintalo::findJsonPath(json, steps);
    const bool isJson = !vintalo::jsonTextError(json);
    switch (found.outcome) {
        case JsonPathValue::Outcome::Found:
            check(found.why.empty(), "a value found has no why");
            break;
        case JsonPathValue::Outcome::Missing:
            check(found.value.empty(), "nothing found has no value");
            check(found.why.rfind(vintalo::jsonPathText(steps, 1), 0) == 0,
                  "why nothing was found begins with the path");
            break;
        case JsonPathValue::Outcome::NotJson:
            check(found.why.rfind("the answer is ", 0) == 0, "no JSON is told as such");
            break;
    }
    if (isJson) {
        check(found.outcome != JsonPathValue::Outcome::NotJson, "JSON is never told as no JSON");
    }
    // The first step alone, into the text as that member of an object.
    const std::string& member = steps.front().member;
    const bool ascii = std::all_of(member.begin(), member.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string wrapped = "{\"" + vintalo::jsonStringContent(member) + "\": " + json + "}";
    if (isJson && !steps.front().index && ascii && !vintalo::jsonTextError(wrapped)) {
        const JsonPathValue inner = vintalo::findJsonPath(wrapped, {steps.front()});
        const JsonPathValue whole = vintalo::findJsonPath(json, {});
        check(inner.outcome == whole.outcome && inner.value == whole.value,
              "a member holds what the text holds");
    }
    return 0;
}
