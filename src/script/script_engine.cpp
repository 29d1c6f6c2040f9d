#include "script/script_engine.h"

#include "common/run_log.h"

namespace vintalo {

ScriptEngine::ScriptEngine(const std::string& scriptPath, EngineLinks links)
    : notifier_(links.notifier),
      telnet_([this](std::string_view data) { receiveBuffer_.append(data); }),
      ssh_([this](std::string_view data) { receiveBuffer_.append(data); }),
      consoleCommands_(telnet_, receiveBuffer_, links.clock, links.pump, notifier_,
                       links.telnetPort),
      httpCommands_(http_, links.clock, links.pump),
      localCommands_(links.processStarter, links.clock, links.pump),
      captureCommands_({[this] { return std::string(http_.lastBody()); },
                        [this] { return receiveBuffer_.matchedText(); }},
                       notifier_),
      jsonCaptureCommands_([this] { return std::string(http_.lastBody()); }, notifier_),
      runner_(scriptPath, links.pump, notifier_) {
    consoleCommands_.setSsh(&ssh_);
    runner_.addFamily(consoleCommands_);
    runner_.addFamily(httpCommands_);
    runner_.addFamily(localCommands_);
    runner_.addFamily(captureCommands_);
    runner_.addFamily(calculationCommands_);
    runner_.addFamily(jsonCaptureCommands_);
    runner_.setPeerLastLine([this] { return receiveBuffer_.lastLine(); });
    runner_.checkEveryKeywordHasOneFamily();
    runner_.setSecretStore(links.secrets != nullptr ? links.secrets : &userSecrets_);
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
