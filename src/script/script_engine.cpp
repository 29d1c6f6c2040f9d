/*
 * Wires ScriptEngine's command families to the parts they share: the receive buffer, the HTTP
 * client, the clock, the pump and the masking notifier. It then registers each family with the
 * runner and checks that every keyword has exactly one family. The capture families read the last
 * HTTP body and the console's matched text through lambdas, so each capture sees the state at the
 * moment it runs.
 */
#include "script/script_engine.h"

#include "script/console_schemes.h"

namespace vintalo {

ScriptEngine::ScriptEngine(const std::string& scriptPath, EngineLinks links)
    : notifier_(links.notifier),
      consoleCommands_(consoleSchemes(), receiveBuffer_, links.clock, links.pump, notifier_,
                       links.telnetPort),
      httpCommands_(http_, links.clock, links.pump),
      localCommands_(links.processStarter, links.clock, links.pump),
      captureCommands_({[this] { return std::string(http_.lastBody()); },
                        [this] { return receiveBuffer_.matchedText(); }},
                       notifier_),
      jsonCaptureCommands_([this] { return std::string(http_.lastBody()); }, notifier_),
      runner_(scriptPath, links.pump, notifier_) {
    // Every family must be added before the check below; an unowned or doubly owned keyword throws
    // std::logic_error there.
    runner_.addFamily(consoleCommands_);
    runner_.addFamily(httpCommands_);
    runner_.addFamily(localCommands_);
    runner_.addFamily(captureCommands_);
    runner_.addFamily(calculationCommands_);
    runner_.addFamily(jsonCaptureCommands_);
    runner_.setPeerLastLine([this] { return receiveBuffer_.lastLine(); });
    runner_.checkEveryKeywordHasOneFamily();
    // Without a store in links, the engine's own userSecrets_ is used.
    runner_.setSecretStore(links.secrets != nullptr ? links.secrets : &userSecrets_);
}

void ScriptEngine::abandon() {
    // Closes every console; the HTTP client's cookies and credentials are kept.
    consoleCommands_.closeAll();
}

}  // namespace vintalo
