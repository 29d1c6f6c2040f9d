#include "common/notifier.h"

#include <exception>

#include "common/run_stop.h"

namespace vintalo {

std::string currentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const RunStopped& stop) {
        return stop.what();
    } catch (...) {
        return "Unknown error.";
    }
}

}  // namespace vintalo
