#include <iostream>

#include "cli/sub_commands.h"
#include "http/server_key.h"
#include "ssh/ssh_host_key.h"
#include "text/ascii.h"

namespace vintalo {

const SubCommand& pinCommand() {
    static const SubCommand command{
        "pin",
        {{"--pin", false, true,
          [](OptionWords& words, CommandLine& line) {
              if (const std::string* value = words.take()) {
                  line.pinUrl = *value;
              } else {
                  line.error = "--pin needs an https URL";
              }
          }}},
        false,
        {{30,
          "vintalo_router --pin https://HOST[:PORT]/\n"
          "vintalo_router --pin ssh://HOST[:PORT]\n"}},
        {},
        {{70, R"(  --pin URL      print the pin of the key the server at URL presents, and the
                 script line that accepts it: "httppin sha256//..." for an https://
                 URL, "sshpin SHA256:..." (with the key type) for an ssh:// one;
                 nothing is logged in to (exit 0 when a pin was printed, 1 when
                 none could be read)
)"}},
        [](const CommandLine& line) { return line.pinUrl.has_value(); },
        nullptr,
        [](const Invocation& invocation) {
            const std::string& url = *invocation.line.pinUrl;
            if (lowerAscii(url).rfind("ssh://", 0) == 0) {
                return printSshHostKey(url, std::cout, std::cerr);
            }
            // Any other scheme, including a mistyped one, falls through to the HTTPS printer,
            // which has to refuse it itself.
            return printServerKey(url, std::cout, std::cerr);
        },
    };
    return command;
}

}  // namespace vintalo
