// The secrets file ("NAME=value" lines that --secret rewrites): reading any text never
// fails, and a value stored reads back as stored while every other name keeps its value.
//
// Input: NAME, a NUL byte, VALUE, a NUL byte, then the file's text.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "secrets/file_secret_store.h"
#include "secrets/secret_store.h"

namespace {

using vintalo::fuzz::check;

// The part of `rest` before the next NUL byte, taken off `rest`.
std::string takeField(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string field(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
}

// Every name a line of `text` gives a value, as the reader sees lines.
std::set<std::string> namesIn(std::string_view text) {
    std::set<std::string> names;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            names.emplace(line.substr(0, equals));
        }
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string name = takeField(rest);
    const std::string value = takeField(rest);
    const std::string_view text = rest;

    (void)vintalo::secretInFileText(text, name);
    // What the store itself refuses never reaches the text.
    if (!vintalo::isSecretName(name) ||
        value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos ||
        value.size() > vintalo::kMaxSecretBytes) {
        return 0;
    }
    const std::string stored = vintalo::fileTextWithSecret(text, name, value);
    check(vintalo::secretInFileText(stored, name) == value, "a stored value reads back");
    for (const std::string& other : namesIn(text)) {
        if (other != name) {
            check(
                vintalo::secretInFileText(stored, other) == vintalo::secretInFileText(text, other),
                "every other name keeps its value");
        }
    }
    return 0;
}
