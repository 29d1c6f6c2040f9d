#pragma once

#include <functional>
#include <string>

#include "common/notifier.h"
#include "script/command_family.h"

namespace vintalo {

// "capturarjson NAME PATH": follows PATH (readJsonPath) into the body of the last HTTP
// answer of the run and keeps what it finds as NAME for the rest of the run: a string as
// its text, a number or a boolean as written. An answer that is no JSON, or a PATH that
// finds nothing there, a null, an object or an array, ends the run with a message that
// names the line, the path and what was there; no value of the answer shows in it.
class JsonCaptureCommands final : public CommandFamily {
  public:
    // `httpBody` gives the body of the last HTTP answer (at most its last 4 MiB).
    JsonCaptureCommands(std::function<std::string()> httpBody, Notifier& notifier);

    bool handles(Keyword keyword) const override;
    // Throws, naming the line, on a line that cannot work: a bad NAME, a PATH that cannot
    // be read (what and where), a value longer than 64 KiB.
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;

  private:
    CommandOutcome end(RunState& run, const std::string& name, const std::string& why);

    std::function<std::string()> httpBody_;
    Notifier& notifier_;
};

}  // namespace vintalo
