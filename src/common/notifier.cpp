#include "common/notifier.h"

#include <exception>

namespace vintalo {

std::string currentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error.";
    }
}

}  // namespace vintalo
