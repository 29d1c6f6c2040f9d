#include "script/script_engine.h"

#include "common/run_log.h"

namespace vintalo {

ScriptEngine::ScriptEngine(const std::string& scriptPath, EngineLinks links)
    : telnet_([this](std::string_view data) { receiveBuffer_.append(data); }),
      ssh_([this](std::string_view data) { receiveBuffer_.append(data); }),
      consoleCommands_(telnet_, receiveBuffer_, links.clock, links.pump, links.notifier,
                       links.telnetPort),
      httpCommands_(http_, links.clock, links.pump),
      localCommands_(links.processStarter, links.clock, links.pump),
      runner_(scriptPath, links.pump, links.notifier) {
    consoleCommands_.setSsh(&ssh_);
    runner_.addFamily(consoleCommands_);
    runner_.addFamily(httpCommands_);
    runner_.addFamily(localCommands_);
    runner_.setPeerLastLine([this] { return receiveBuffer_.lastLine(); });
    runner_.checkEveryKeywordHasOneFamily();
}

void ScriptEngine::abandon() {
    if (telnet_.isOpen()) {
        telnet_.close();
        logEvent("telnet connection closed");
    }
    if (ssh_.isOpen()) {
        ssh_.close();
        logEvent("SSH connection closed");
    }
}

}  // namespace vintalo
