#include "script/local_commands.h"

#include <QProcess>
#include <QStringList>
#include <vector>

#include "common/run_log.h"
#include "script/detached_spawn.h"
#include "script/exec_mask.h"
#include "script/script_number.h"

namespace vintalo {

std::string DetachedProcessStarter::start(const std::string& commandLine) {
    std::vector<std::string> words;
    {
        const QStringList split = QProcess::splitCommand(QString::fromLocal8Bit(commandLine));
        words.reserve(static_cast<std::size_t>(split.size()));
        for (const QString& word : split) {
            words.push_back(word.toLocal8Bit().toStdString());
        }
    }
    if (words.empty()) {
        logEvent("  nothing to start");
        return {};
    }
    const std::string program = maskExecSecrets(words.front());
    const SpawnResult started = spawnDetached(words);
    if (started.pid > 0) {
        logEvent("  started " + program + " with pid " + std::to_string(started.pid));
        return {};
    }
    const std::string why = "could not start " + program + ": " + started.error;
    logEvent("  " + why);
    return why;
}

LocalCommands::LocalCommands(ProcessStarter& starter, Clock& clock, MessagePump& pump)
    : starter_(starter), clock_(clock), pump_(pump) {}

bool LocalCommands::handles(Keyword keyword) const {
    return keywordFacts(keyword).group == CommandGroup::Local;
}

CommandOutcome LocalCommands::execute(Keyword keyword, const std::string& argument, RunState& run) {
    if (keyword == Keyword::Exec) {
        // The script goes on; the run's record and the desktop's notice tell of it.
        const std::string why = starter_.start(argument);
        if (!why.empty()) {
            run.noteFailure("exec on line " + std::to_string(run.lineNumber) + ": " + why);
        }
    } else if (keyword == Keyword::Pausa) {
        pausa(argument);
    }
    return CommandOutcome::Continue;
}

void LocalCommands::pausa(const std::string& argument) {
    // Tenths of a second, in 64 bits: a huge count waits long, a negative one not at all.
    const std::int64_t tenths = std::int64_t{readScriptNumber(argument)} * 10;
    for (std::int64_t pass = 0; pass <= tenths; ++pass) {
        pump_.pump();
        clock_.sleepMs(100);
    }
    logEvent("  paused " + std::to_string(tenths < 0 ? 0 : tenths + 1) + " x 100 ms");
}

}  // namespace vintalo
