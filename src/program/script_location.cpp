#include "program/script_location.h"

#include <filesystem>
#include <system_error>

#include "common/xdg_paths.h"
#include "script/script_runner.h"

namespace vintalo {

namespace {

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string locateScript(const std::string& executableDirectory) {
    const std::string beside = scriptPathInDirectory(executableDirectory);
    if (isRegularFile(beside)) {
        return beside;
    }
    const std::string configured = scriptPathInDirectory(configDirectory() + "/vintalo");
    return isRegularFile(configured) ? configured : beside;
}

std::string missingScriptHint(const std::string& executableDirectory) {
    std::string hint = "Também é procurado em " + configDirectory() + "/vintalo/.";
    // An installed program's documentation lies beside its bin/ folder.
    const std::filesystem::path example = std::filesystem::path(executableDirectory).parent_path() /
                                          "share/doc/vintalo" / "vintalo_router.txt";
    if (isRegularFile(example.string())) {
        hint += " Há um exemplo em " + example.parent_path().string() + "/.";
    }
    return hint;
}

std::string executablePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("vintalo_router") : self.string();
}

std::string executableDirectory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

}  // namespace vintalo
