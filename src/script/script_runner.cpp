#include "script/script_runner.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "script/script_file.h"
#include "script/script_line.h"

namespace vintalo {

const char* const kMissingScriptMessage =
    "Não foi possível encontrar o ficheiro de script (vintalo_router.txt). O ficheiro deverá "
    "estar na mesma directoria que o executável do programa.";

std::string scriptPathInDirectory(std::string directory) {
    while (!directory.empty() && directory.back() == '/') {
        directory.pop_back();
    }
    return directory + "/vintalo_router.txt";
}

ScriptRunner::ScriptRunner(std::string scriptPath, RunHost& host, MessagePump& pump,
                           Notifier& notifier)
    : scriptPath_(std::move(scriptPath)), host_(host), pump_(pump), notifier_(notifier) {}

void ScriptRunner::addFamily(CommandFamily& family) {
    families_.push_back(&family);
}

CommandFamily* ScriptRunner::familyFor(Keyword keyword) const {
    for (CommandFamily* family : families_) {
        if (family->handles(keyword)) {
            return family;
        }
    }
    return nullptr;
}

void ScriptRunner::run() {
    if (running_) {
        // Runs never nest: reset the window as a run's start would and run again later.
        host_.resetCountdown();
        pending_ = true;
        return;
    }

    struct Idle {
        ScriptRunner& runner;
        ~Idle() { runner.running_ = runner.pending_ = false; }
    } idle{*this};
    running_ = true;

    auto anotherRunWanted = [this] { return pending_ && !host_.endRequested(); };
    do {
        pending_ = false;
        try {
            runOnce();
        } catch (...) {
            if (!anotherRunWanted()) {
                throw;
            }
            // The caller only sees the last run's error; report this one now.
            notifier_.errorReport(currentErrorText());
        }
    } while (anotherRunWanted());
}

void ScriptRunner::runOnce() {
    host_.resetCountdown();
    pump_.pump();

    std::error_code error;
    if (!std::filesystem::is_regular_file(scriptPath_, error)) {
        notifier_.scriptMessage(kMissingScriptMessage);
        return;
    }

    for (CommandFamily* family : families_) {
        family->startOfRun();
    }

    {
        RunState state;
        ScriptFile file(scriptPath_);
        while (!file.atEnd()) {
            // A 32-bit counter that wraps rather than overflows.
            state.lineNumber =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(state.lineNumber) + 1u);
            const std::string line = file.readLine();
            pump_.pump();

            const auto keyword = matchKeyword(line);
            if (!keyword) {
                continue;
            }
            CommandFamily* family = familyFor(*keyword);
            if (family != nullptr &&
                family->execute(*keyword, commandArgument(line), state) == CommandOutcome::EndRun) {
                break;
            }
        }
    }

    for (CommandFamily* family : families_) {
        family->endOfRun();
    }
    if (host_.nowMode()) {
        host_.requestEnd();
    }
}

}  // namespace vintalo
