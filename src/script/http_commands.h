#pragma once

#include <string>

#include "common/clock.h"
#include "http/http_client.h"
#include "script/command_family.h"

namespace vintalo {

// The HTTP commands of a script: "httpuser ", "httppass ", "httpget ", "postvar " and
// "httppost ", and the HTTP settings every run starts from. None of them fails a run:
// a failed request is ignored and the script goes on.
class HttpCommands final : public CommandFamily {
  public:
    // After each request, without pumping messages.
    static constexpr int kRequestPauseMs = 1000;

    HttpCommands(HttpClient& client, Clock& clock);

    bool handles(Keyword keyword) const override;
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;
    // Basic authentication off and both time-outs back to the run default; the
    // credentials and the cookies stay.
    void startOfRun() override;

  private:
    void get(const std::string& url, RunState& run);
    void post(const std::string& url, RunState& run);

    HttpClient& client_;
    Clock& clock_;
};

}  // namespace vintalo
