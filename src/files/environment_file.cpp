#include "files/environment_file.h"

#include "files/regular_file.h"
#include "files/xdg_paths.h"

namespace vintalo {

namespace {

// Larger files are not read: one that sets a few variables is far smaller.
constexpr std::size_t kMaxFileBytes = 1u << 20;

std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

std::string defaultEnvironmentFilePath() {
    return configDirectory() + "/vintalo/vintalo.env";
}

bool environmentTextSets(std::string_view text, std::string_view name) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && trimmed(line.substr(0, equals)) == name) {
            return true;
        }
    }
    return false;
}

std::optional<bool> environmentFileSets(const std::string& path, std::string_view name) {
    try {
        const std::optional<std::string> text = readRegularFile(path, kMaxFileBytes);
        if (!text) {
            return std::nullopt;
        }
        return environmentTextSets(*text, name);
    } catch (const FileReadError&) {
        return std::nullopt;
    }
}

}  // namespace vintalo
