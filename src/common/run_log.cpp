#include "common/run_log.h"

#include "common/masked_values.h"
#include "common/secret_mask.h"

namespace vintalo {

namespace {

RunLog* installedLog = nullptr;

}  // namespace

void installRunLog(RunLog* log) {
    installedLog = log;
}

void logEvent(const std::string& line) {
    if (installedLog != nullptr) {
        installedLog->write(maskKnownValues(maskSecrets(line)));
    }
}

}  // namespace vintalo
