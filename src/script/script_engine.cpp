#include "script/script_engine.h"

namespace vintalo {

ScriptEngine::ScriptEngine(const std::string& scriptPath, RunHost& host, EngineLinks links)
    : telnet_([this](std::string_view data) { receiveBuffer_.append(data); }),
      telnetCommands_(telnet_, receiveBuffer_, links.clock, links.pump, links.notifier,
                      links.telnetPort),
      httpCommands_(http_, links.clock, links.pump),
      localCommands_(links.processStarter, links.clock, links.pump),
      runner_(scriptPath, host, links.pump, links.notifier) {
    runner_.addFamily(telnetCommands_);
    runner_.addFamily(httpCommands_);
    runner_.addFamily(localCommands_);
    runner_.setPeerLastLine([this] { return receiveBuffer_.lastLine(); });
}

}  // namespace vintalo
