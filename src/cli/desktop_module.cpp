#include "cli/desktop_module.h"

#include <dlfcn.h>

#include <filesystem>

#include "desktop_start.h"
#include "process/script_location.h"

namespace vintalo {

namespace {

// Beside the executable, in its private library folder where an installation puts it, or
// in the build that made the program (the black-box tests run a copy of it). By full
// path: a sanitizer's dlopen would not search the executable's run path.
void* loadDesktopModule() {
    const std::string here = executableDirectory();
    for (const std::string& directory :
         {here, here + "/../" VINTALO_MODULE_SUBDIR, std::string(VINTALO_BUILD_DIRECTORY)}) {
        if (directory.empty()) {
            continue;
        }
        const std::string path = directory + "/" VINTALO_DESKTOP_MODULE;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    return nullptr;
}

}  // namespace

DesktopOutcome runDesktopModule(const Invocation& invocation, const std::string& scriptPath,
                                void (*started)(const CommandLine& line,
                                                const std::string& scriptPath)) {
    void* desktop = loadDesktopModule();
    auto runDesktop =
        desktop == nullptr
            ? nullptr
            : reinterpret_cast<VintaloRunDesktop>(::dlsym(desktop, VINTALO_DESKTOP_ENTRY));
    if (runDesktop == nullptr) {
        const char* why = ::dlerror();
        return {std::nullopt, std::string("the desktop cannot be loaded: ") +
                                  (why != nullptr ? why : "no entry")};
    }
    const CommandLine& line = invocation.line;
    started(line, scriptPath);
    const VintaloDesktopStart start{VINTALO_DESKTOP_START_VERSION, &invocation.argc,
                                    invocation.argv, scriptPath.c_str(), &line};
    // The module stays loaded: Qt's exit handlers may still run code of it.
    const int code = runDesktop(&start);
    if (code == VINTALO_DESKTOP_WRONG_VERSION) {
        return {std::nullopt, "the desktop module is of another version of the program"};
    }
    return {code, {}};
}

}  // namespace vintalo
