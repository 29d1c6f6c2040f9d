#include "script/local_commands.h"

#include <QProcess>
#include <QStringList>

#include "common/run_log.h"
#include "script/script_number.h"

namespace vintalo {

void DetachedProcessStarter::start(const std::string& commandLine) {
    QStringList words = QProcess::splitCommand(QString::fromLocal8Bit(commandLine));
    if (words.isEmpty()) {
        logEvent("  nothing to start");
        return;
    }
    const QString program = words.takeFirst();
    qint64 pid = 0;
    if (QProcess::startDetached(program, words, QString(), &pid)) {
        logEvent("  started " + program.toStdString() + " with pid " + std::to_string(pid));
    } else {
        logEvent("  could not start " + program.toStdString());
    }
}

LocalCommands::LocalCommands(ProcessStarter& starter, Clock& clock, MessagePump& pump)
    : starter_(starter), clock_(clock), pump_(pump) {}

bool LocalCommands::handles(Keyword keyword) const {
    return keywordFacts(keyword).group == CommandGroup::Local;
}

CommandOutcome LocalCommands::execute(Keyword keyword, const std::string& argument, RunState&) {
    if (keyword == Keyword::Exec) {
        starter_.start(argument);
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
