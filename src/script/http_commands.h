#pragma once

#include <functional>
#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "http/http_client.h"
#include "script/command_family.h"

namespace vintalo {

// The HTTP commands of a script: "httpuser ", "httppass ", "httppin ", "httpget ",
// "postvar " and "httppost ", and the HTTP settings every run starts from. None of them
// fails a run: a failed request is ignored and the script goes on. Messages are pumped
// while a request waits for the network, so the window and the tray menu stay alive.
class HttpCommands final : public CommandFamily {
  public:
    // After each request, without pumping messages.
    static constexpr int kRequestPauseMs = 1000;

    HttpCommands(HttpClient& client, Clock& clock, MessagePump& pump);

    bool handles(Keyword keyword) const override;
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;
    // Basic authentication off, no pinned key and both time-outs back to the run
    // default; the credentials and the cookies stay.
    void startOfRun() override;

  private:
    void get(const std::string& url, RunState& run);
    void post(const std::string& url, RunState& run);
    // Runs one request while messages are pumped; a failure is logged and marks the run.
    void operate(const char* method, RunState& run, const std::function<void()>& operation);

    HttpClient& client_;
    Clock& clock_;
    MessagePump& pump_;
};

}  // namespace vintalo
