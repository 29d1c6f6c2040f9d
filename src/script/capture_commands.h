#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/notifier.h"
#include "script/command_family.h"

namespace vintalo {

// What "capturar " can look at.
struct CaptureTexts {
    // The body of the last HTTP answer (at most its last 4 MiB).
    std::function<std::string()> httpBody;
    // The console text up to and including the match of the last "esperar ".
    std::function<std::string()> consoleText;
};

// "capturar NAME REGEX": matches REGEX against what answered last, the body of the last
// HTTP answer or, after "esperar ", the console text received up to its match, and keeps
// the first group (the whole match without a group) as NAME for the rest of the run. No
// match ends the run with a message that shows the beginning of the text looked at.
class CaptureCommands final : public CommandFamily {
  public:
    static constexpr std::size_t kMaxLookedAt = 4u << 20;
    // How much of the text looked at the message of no match shows.
    static constexpr std::size_t kShownBytes = 200;

    CaptureCommands(CaptureTexts texts, Notifier& notifier);

    bool handles(Keyword keyword) const override;
    // Throws on a line that cannot work: a bad NAME, no REGEX, a REGEX that does not
    // compile or that backtracks past its limits, a value longer than 64 KiB.
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;

  private:
    CaptureTexts texts_;
    Notifier& notifier_;
};

// The beginning of `text` as a message shows it: at most `bytes` bytes (never half a UTF-8
// character), line ends and other control bytes as blanks, known secrets masked.
std::string shownExcerpt(const std::string& text, std::size_t bytes);

}  // namespace vintalo
