#include "lazy/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vintalo {
namespace {

[[noreturn]] void brokenInstallation(const std::string& what) {
    std::fprintf(stderr, "vintalo_router: %s; the installation is incomplete\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(70);
}

}  // namespace

void* LazyLibrary::symbol(const char* name) const {
    // Each forwarder looks its function up once. dlopen of a library already open hands
    // back the same one, and the library is never closed: its functions stay in use.
    void* library = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        brokenInstallation(std::string("cannot load ") + soname_ + ": " +
                           (why != nullptr ? why : "not found"));
    }
    void* address = ::dlsym(library, name);
    if (address == nullptr) {
        brokenInstallation(std::string(soname_) + " has no function " + name);
    }
    return address;
}

}  // namespace vintalo
