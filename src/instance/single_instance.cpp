#include "instance/single_instance.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "log/log_line.h"
#include "log/run_log.h"
#include "records/store_contents.h"
#include "script/run_outcome.h"

namespace vintalo {

namespace {

// While the lock is held but nobody listens yet (the first program is between the two),
// or the holder has just ended, a second start looks again this often, this many times.
constexpr int kRetryMs = 50;
constexpr int kRetries = 60;

// One line in one write: the run log writes to standard error too, from its own sink.
void say(std::ostream& stream, const std::string& text) {
    stream << ("vintalo_router: " + text + "\n") << std::flush;
}

std::string programWords(const InstanceAnswer& answer) {
    return "the " + std::string(frontEndName(answer.frontEnd)) + " program (pid " +
           std::to_string(answer.pid) + ")";
}

// Says what came of a handed start and returns the exit code.
int handedOver(const InstanceAnswer& answer, const StartClaim& start, std::ostream& out,
               std::ostream& err) {
    const std::string who = programWords(answer) + " already runs " +
                            escapeControlBytes(realScriptPath(start.scriptPath));
    switch (answer.result) {
        case InstanceAnswer::Result::Accepted:
            logEvent("second start: " + who + ": " + answer.message);
            say(out, who + ": " + escapeControlBytes(answer.message));
            return kExitOk;
        case InstanceAnswer::Result::Refused:
            logEvent("second start: " + who + ": refused: " + answer.message);
            say(err, who + ": refused: " + escapeControlBytes(answer.message));
            return kExitUsage;
        case InstanceAnswer::Result::OtherFrontEnd:
        case InstanceAnswer::Result::Status:
            break;
    }
    const std::string why = who + "; a " + std::string(frontEndName(start.frontEnd)) +
                            " program for the same script would run it twice: ending";
    logEvent("second start: " + why);
    say(err, why + " (exit " + std::to_string(kExitOtherInstance) + ")");
    return kExitOtherInstance;
}

}  // namespace

InstanceClaim claimInstance(const StartClaim& start, std::ostream& out, std::ostream& err) {
    InstanceClaim claim;
    claim.scriptPath = realScriptPath(start.scriptPath);
    claim.frontEnd = start.frontEnd;
    if (start.oneShot) {
        claim.role = InstanceClaim::Role::OneShot;
        return claim;
    }
    std::string error;
    const std::optional<InstancePlace> place = instancePlace(claim.scriptPath, error);
    if (!place) {
        logEvent("one program per script is not watched: " + error);
        return claim;
    }
    InstanceRequest request;
    request.kind = InstanceRequest::Kind::Start;
    request.frontEnd = start.frontEnd;
    request.scriptPath = claim.scriptPath;
    request.scheduleText = start.scheduleText;
    request.pid = ::getpid();
    std::string lastError;
    for (int attempt = 0; attempt < kRetries; ++attempt) {
        error.clear();
        claim.lock = takeInstanceLock(place->lockPath, error);
        if (claim.lock.valid()) {
            claim.listening = listenAt(place->socketPath, error);
            if (!claim.listening.valid()) {
                logEvent("one program per script is not watched: " + error);
                claim.lock = UniqueFd();
                return claim;
            }
            claim.role = InstanceClaim::Role::First;
            return claim;
        }
        if (!error.empty()) {
            logEvent("one program per script is not watched: " + error);
            return claim;
        }
        const InstanceExchange exchange =
            exchangeWithInstance(place->socketPath, encodeRequest(request), kInstanceAnswerMs);
        if (exchange.answer) {
            const std::optional<InstanceAnswer> answer = decodeAnswer(*exchange.answer);
            if (!answer) {
                lastError = "its answer cannot be read";
                break;
            }
            claim.role = InstanceClaim::Role::HandedOver;
            claim.exitCode = handedOver(*answer, start, out, err);
            return claim;
        }
        lastError = exchange.error;
        if (!exchange.nobodyListens) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
    const std::string why = "another program holds " + claim.scriptPath + " but gives no answer (" +
                            lastError + "): ending";
    logEvent("second start: " + why);
    say(err, why + " (exit " + std::to_string(kExitOtherInstance) + ")");
    claim.role = InstanceClaim::Role::HandedOver;
    claim.exitCode = kExitOtherInstance;
    return claim;
}

std::optional<InstanceAnswer> askInstanceStatus(const std::string& realScriptPath,
                                                std::string& error) {
    const std::optional<InstancePlace> place = instancePlace(realScriptPath, error);
    if (!place) {
        return std::nullopt;
    }
    InstanceRequest request;
    request.kind = InstanceRequest::Kind::Status;
    request.scriptPath = realScriptPath;
    request.pid = ::getpid();
    const InstanceExchange exchange =
        exchangeWithInstance(place->socketPath, encodeRequest(request), kInstanceAnswerMs);
    if (!exchange.answer) {
        error = exchange.nobodyListens ? std::string() : exchange.error;
        return std::nullopt;
    }
    std::optional<InstanceAnswer> answer = decodeAnswer(*exchange.answer);
    if (!answer) {
        error = "the running program's answer cannot be read";
    }
    return answer;
}

}  // namespace vintalo
