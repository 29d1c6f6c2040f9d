#include "script/script_engine.h"

namespace vintalo {

ScriptEngine::ScriptEngine(const std::string& scriptPath, RunHost& host, EngineLinks links)
    : notifier_(links.notifier),
      telnet_([this](std::string_view data) { receiveBuffer_.append(data); }),
      consoleCommands_(telnet_, receiveBuffer_, links.clock, links.pump, notifier_,
                       links.telnetPort),
      httpCommands_(http_, links.clock, links.pump),
      localCommands_(links.processStarter, links.clock, links.pump),
      captureCommands_({[this] { return std::string(http_.lastBody()); },
                        [this] { return receiveBuffer_.matchedText(); }},
                       notifier_),
      runner_(scriptPath, host, links.pump, notifier_) {
    runner_.addFamily(consoleCommands_);
    runner_.addFamily(httpCommands_);
    runner_.addFamily(localCommands_);
    runner_.addFamily(captureCommands_);
    runner_.checkEveryKeywordHasOneFamily();
    runner_.setSecretStore(links.secrets != nullptr ? links.secrets : &userSecrets_);
}

}  // namespace vintalo
