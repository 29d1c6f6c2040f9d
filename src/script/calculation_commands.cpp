/*
 * Runs "calcular". It splits the argument into NAME and an expression, checks NAME, then reads and
 * evaluates the expression. The lookup reads run.variables and carries each value's masked flag.
 * It stores the result under NAME and logs it. A CalculationError is rethrown as a runtime_error
 * that names the command, NAME and line.
 */
#include "script/calculation_commands.h"

#include <stdexcept>
#include <utility>

#include "log/run_log.h"
#include "script/calculation_evaluator.h"
#include "script/calculation_reader.h"
#include "script/capture_commands.h"
#include "secrets/secret_mask.h"

namespace vintalo {

bool CalculationCommands::handles(Keyword keyword) const {
    return keywordFacts(keyword).group == CommandGroup::Calculation;
}

CommandOutcome CalculationCommands::execute(Keyword, const std::string& argument, RunState& run) {
    const NamedArgument parts = splitNamedArgument(argument);
    const std::string name(parts.name);
    const std::string expression(parts.rest);
    const std::string where = "calcular " + name + " on line " + std::to_string(run.lineNumber);
    if (!isCaptureName(name)) {
        throw std::runtime_error("calcular on line " + std::to_string(run.lineNumber) + ": \"" +
                                 name +
                                 "\" is no name for a value: a letter or _, then up to 63 "
                                 "letters, digits and _");
    }
    CalculatedValue value;
    try {
        const CalculationNode tree = readCalculation(expression);
        // The lookup moves the found value out and marks it secret when run.variables masks that
        // name. That lets evaluateCalculation spread secrecy to anything computed from it.
        value = evaluateCalculation(tree, [&run](const std::string& reference) {
            std::optional<std::string> found = run.variables.value(reference);
            if (!found) {
                return std::optional<CalculatedValue>();
            }
            return std::optional<CalculatedValue>(
                CalculatedValue{std::move(*found), run.variables.masked(reference)});
        });
    } catch (const CalculationError& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    const std::size_t length = value.bytes.size();
    // The evaluator allows values up to 1 MiB, more than a stored value may hold, so the length is
    // checked again here.
    if (length > ScriptVariables::kMaxValueBytes) {
        throw std::runtime_error(where + ": the value has " + std::to_string(length) +
                                 " bytes, more than the 64 KiB a value may have");
    }
    // `hidden` only shapes this log line: a NAME that looks like a secret hides the shown value,
    // but capture is given value.secret alone.
    const bool hidden = value.secret || looksLikeSecret(name);
    const std::string shown = hidden ? std::string() : shownExcerpt(value.bytes, 200);
    run.variables.capture(name, std::move(value.bytes), value.secret);
    // An empty hidden result is logged as "" rather than the mask, since `shown` is empty then
    // too.
    logEvent("  calculated " + name + ": " +
             (hidden && length > 0 ? std::string(kSecretMask) : "\"" + shown + "\"") + " (" +
             std::to_string(length) + " bytes" + (value.secret ? ", from a secret" : "") + ")");
    return CommandOutcome::Continue;
}

}  // namespace vintalo
