#include "lazy/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace vintalo {
namespace {

std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}

// Opened libraries by soname; never closed, as their functions stay in use.
std::map<std::string, void*>& openLibraries() {
    static std::map<std::string, void*> libraries;
    return libraries;
}

[[noreturn]] void brokenInstallation(const std::string& what) {
    std::fprintf(stderr, "vintalo_router: %s; the installation is incomplete\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(70);
}

void* openLibrary(const char* soname) {
    // Opened outside the table's lock: a library's start-up code may call a forwarded
    // function of another library, which must not wait for this one.
    {
        const std::lock_guard<std::mutex> lock(tableMutex());
        const auto found = openLibraries().find(soname);
        if (found != openLibraries().end()) {
            return found->second;
        }
    }
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        brokenInstallation(std::string("cannot load ") + soname + ": " +
                           (why != nullptr ? why : "not found"));
    }
    const std::lock_guard<std::mutex> lock(tableMutex());
    // dlopen of a library already open returns the same handle: a second thread that
    // raced here stores the same value.
    openLibraries().emplace(soname, handle);
    return handle;
}

}  // namespace

void* LazyLibrary::symbol(const char* name) const {
    void* address = ::dlsym(openLibrary(soname_), name);
    if (address == nullptr) {
        brokenInstallation(std::string(soname_) + " has no function " + name);
    }
    return address;
}

bool isLibraryOpen(const char* soname) {
    const std::lock_guard<std::mutex> lock(tableMutex());
    return openLibraries().count(soname) != 0;
}

}  // namespace vintalo
