#include "process/script_location.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "files/xdg_paths.h"
#include "script/script_runner.h"

namespace vintalo {

namespace {

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> exampleScript(const std::string& executableDirectory) {
    // An installed program's documentation lies beside its bin/ folder.
    const std::filesystem::path example = std::filesystem::path(executableDirectory).parent_path() /
                                          "share/doc/vintalo" / "vintalo_router.txt";
    return isRegularFile(example.string()) ? std::optional(example.string()) : std::nullopt;
}

std::string locateScript(const std::string& executableDirectory) {
    const std::string beside = scriptPathInDirectory(executableDirectory);
    if (isRegularFile(beside)) {
        return beside;
    }
    const std::string configured = configuredScriptPath();
    if (isRegularFile(configured)) {
        return configured;
    }
    // Where the user is to put it: an installed program's folder is the system's.
    return exampleScript(executableDirectory) ? configured : beside;
}

std::string configuredScriptPath() {
    return scriptPathInDirectory(configDirectory() + "/vintalo");
}

std::string missingScriptHint(const std::string& executableDirectory) {
    std::string hint = "It is also looked for at " + configuredScriptPath() + ".";
    if (const auto example = exampleScript(executableDirectory)) {
        hint += " There is an example at " + *example + ".";
    }
    return hint;
}

std::string missingScriptMessage(const std::string& scriptPath, bool givenByUser,
                                 const std::string& executableDirectory) {
    if (!givenByUser) {
        return kMissingScriptMessage + (" " + missingScriptHint(executableDirectory));
    }
    std::string message = "Could not find the script file " + scriptPath + " (given by --script).";
    if (const auto example = exampleScript(executableDirectory)) {
        message += " There is an example at " + *example + ".";
    }
    return message;
}

std::string missingScriptNote(const std::string& scriptPath, bool givenByUser,
                              const std::string& executableDirectory) {
    std::string note;
    const std::string beside = scriptPathInDirectory(executableDirectory);
    const std::string configured = configuredScriptPath();
    // A script the user named is the one place looked at.
    if (!givenByUser && scriptPath == configured) {
        note = ", nor beside the program at " + beside;
    } else if (!givenByUser && scriptPath == beside) {
        note = ", nor in the configuration folder at " + configured;
    }
    if (const auto example = exampleScript(executableDirectory)) {
        note += "; start from the example " + *example;
    }
    return note;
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
