/*
 * Registers the "capturar " row of the keyword table. Its check rule raises value warnings for a
 * bad name, a missing or unusable regular expression, and a capture placed before anything has
 * answered.
 */
#include <exception>
#include <string>

#include "script/bounded_regex.h"
#include "script/command_check.h"
#include "script/command_rows.h"
#include "script/script_line.h"
#include "script/substitution.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

void checkCapturar(CommandCheck& check, const std::string& argument) {
    const NamedArgument parts = splitNamedArgument(argument);
    const std::string name(parts.name);
    const std::string pattern(parts.rest);
    check.valueName(name);
    if (pattern.empty()) {
        check.warnOfValue("capturar without a regular expression after the name");
    } else {
        try {
            // Each reference is replaced by "x" first, so the pattern is compiled as written
            // around its references. Any exception it throws becomes a warning rather than
            // stopping the check.
            const BoundedRegex regex(
                substitute(pattern, ArgumentSubstitution::Plain, placeholderValue));
        } catch (const std::exception& e) {
            check.warnOfValue("capturar " + name + ": " + e.what());
        }
    }
    if (!check.answered) {
        check.warnOfValue(
            "capturar before any httpget, httppost or esperar: there is nothing to look at");
    }
}

}  // namespace

std::vector<KeywordFacts> captureRows() {
    return {
        KeywordFacts{Keyword::Capturar, "capturar ", true, G::Capture, M::Secrets, S::Pattern, true}
            .checkedBy(checkCapturar),
    };
}

}  // namespace vintalo
