#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "script/command_family.h"

namespace vintalo::test {

// A command family that records what the runner hands it and can be told to end the
// run, throw or note a failure on a given argument.
class RecordingFamily final : public CommandFamily {
  public:
    struct Call {
        Keyword keyword;
        std::string argument;
        std::int32_t line;
    };

    explicit RecordingFamily(std::set<Keyword> keywords) : keywords_(std::move(keywords)) {}

    bool handles(Keyword keyword) const override { return keywords_.count(keyword) > 0; }
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override {
        calls.push_back({keyword, argument, run.lineNumber});
        if (onExecute) {
            onExecute(keyword, argument);
        }
        if (argument == failQuietlyOn) {
            run.noteFailure("falhou em silêncio: " + argument);
        }
        if (argument == throwOn) {
            throw std::runtime_error("falhou: " + argument);
        }
        return argument == endRunOn ? CommandOutcome::EndRun : CommandOutcome::Continue;
    }
    void startOfRun() override { events.push_back("start"); }
    void endOfRun() override { events.push_back("end"); }

    std::vector<Call> calls;
    std::vector<std::string> events;
    std::string throwOn = "<none>";
    // An argument on which the command notes a failure and the run goes on.
    std::string failQuietlyOn = "<none>";
    std::string endRunOn = "<none>";
    std::function<void(Keyword, const std::string&)> onExecute;

  private:
    std::set<Keyword> keywords_;
};

}  // namespace vintalo::test
