/*
 * Gives a short text of what a script reaches by reading at most kMostLines lines and asking each
 * command's keyword row, through its reaches function, for a target. Distinct non-empty targets
 * are kept in the order first met; once `most` are held, a further new one stops the scan and adds
 * an ellipsis. Any exception while reading gives nothing instead of a partial text.
 */
#include "script/script_summary.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "script/script_file.h"
#include "script/script_line.h"

namespace vintalo {

namespace {

// Only so many lines are looked at, so that a huge file costs nothing noticeable.
constexpr int kMostLines = 1000;

}  // namespace

std::optional<std::string> scriptTargets(const std::string& scriptPath, std::size_t most) {
    std::vector<std::string> targets;
    bool more = false;
    try {
        ScriptFile file(scriptPath);
        for (int count = 0; count < kMostLines && !file.atEnd(); ++count) {
            const std::string line = file.readLine();
            const std::optional<Keyword> keyword = matchKeyword(line);
            if (!keyword) {
                continue;
            }
            const KeywordFacts& row = keywordFacts(*keyword);
            // A keyword whose row has no reaches function adds nothing.
            const std::string target =
                row.reaches != nullptr ? row.reaches(commandArgument(line)) : std::string();
            if (target.empty() ||
                std::find(targets.begin(), targets.end(), target) != targets.end()) {
                continue;
            }
            // Reached only for a new distinct target, so the ellipsis means at least one more
            // exists: with most 2 and targets a, b, a, c the text is "a, b, …".
            if (targets.size() == most) {
                more = true;
                break;
            }
            targets.push_back(target);
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::string text;
    for (const std::string& target : targets) {
        text += (text.empty() ? "" : ", ") + target;
    }
    return more ? text + ", \u2026" : text;
}

}  // namespace vintalo
