/*
 * Declares the capturarjson row and its pre-run check, which tests the name, the path and whether
 * an HTTP answer can exist by then.
 */
#include <string>

#include "script/command_check.h"
#include "script/command_rows.h"
#include "script/json_path.h"
#include "script/script_line.h"
#include "script/substitution.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

void checkCapturarJson(CommandCheck& check, const std::string& argument) {
    const NamedArgument parts = splitNamedArgument(argument);
    const std::string name(parts.name);
    // The name goes to valueName, which does its own checking of the name.
    check.valueName(name);
    // A value in the path is known only when the script runs; it stands for a name here.
    try {
        // Substitution with placeholderValue makes a path that holds ${...} readable here. Only
        // the shape of the path is tested, not where it leads.
        readJsonPath(substitute(parts.rest, ArgumentSubstitution::Plain, placeholderValue));
    } catch (const JsonPathError& e) {
        check.warnOfValue("capturarjson " + name + ": the path cannot be read (" + e.what() +
                          "): the run will stop here");
    }
    // httpAnswered is read from the check state. When it is unset, the warning says the run has no
    // answer to read.
    if (!check.httpAnswered) {
        check.warnOfValue(
            "capturarjson before any httpget or httppost: there is no answer to look at");
    }
}

}  // namespace

std::vector<KeywordFacts> jsonCaptureRows() {
    return {
        KeywordFacts{Keyword::CapturarJson, "capturarjson ", true, G::JsonCapture, M::Secrets,
                     S::Plain, true}
            .checkedBy(checkCapturarJson),
    };
}

}  // namespace vintalo
