#pragma once

#include <functional>
#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "http/http_client.h"
#include "script/command_family.h"

namespace vintalo {

// The HTTP commands of a script: "httpuser ", "httppass ", "httppin ", "httpget ",
// "postvar ", "httppost ", "httpheader ", "httpjson " and "httpxml ", and the HTTP settings
// every run starts from. A failed request fails no run: it is ignored and the script goes
// on. A header the program refuses, a JSON body that is no JSON or an XML body that is no
// well-formed XML stops the run with an error. The body of a POST is the JSON or XML given
// last since the previous POST, else the form fields collected since.
// Messages are pumped while a request waits for the network, so the window and the tray
// menu stay alive.
class HttpCommands final : public CommandFamily {
  public:
    // After each request, without pumping messages.
    static constexpr int kRequestPauseMs = 1000;

    HttpCommands(HttpClient& client, Clock& clock, MessagePump& pump);

    bool handles(Keyword keyword) const override;
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;
    // Basic authentication off, no pinned key, no header of the script, no kept answer and
    // both time-outs back to the run default; the credentials and the cookies stay.
    void startOfRun() override;

  private:
    void get(const std::string& url, RunState& run);
    // The JSON of "httpjson " or the XML of "httpxml " when there is one, else the
    // collected form fields.
    void post(const std::string& url, RunState& run);
    // "httpheader NAME: VALUE" sets NAME for the rest of the run, "httpheader NAME:" takes it
    // away; Host, Content-Length and Authorization are refused.
    void header(const std::string& argument);
    // The argument, its references replaced inside its strings, must be JSON.
    void json(const std::string& argument, RunState& run);
    // The argument, its references replaced inside text and attribute values, must be
    // well-formed XML; sent as text/xml in UTF-8.
    void xml(const std::string& argument, RunState& run);
    // Runs one request while messages are pumped; a failure is logged and marks the run.
    void operate(const char* method, RunState& run, const std::function<void()>& operation);

    HttpClient& client_;
    Clock& clock_;
    MessagePump& pump_;
};

}  // namespace vintalo
