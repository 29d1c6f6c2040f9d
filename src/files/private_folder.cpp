/*
 * Creates a folder chain top-down by recursion. Each call strips trailing slashes, stops at a path
 * that exists, makes its parent first and then makes itself with mode 0700.
 */
#include "files/private_folder.h"

#include <sys/stat.h>

#include <cerrno>

namespace vintalo {

int makePrivateFolders(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) == 0) {
        return 0;
    }
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int error = makePrivateFolders(path.substr(0, slash)); error != 0) {
            return error;
        }
    }
    // EEXIST counts as success, since the folder may appear between the stat and this mkdir.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno;
    }
    return 0;
}

}  // namespace vintalo
