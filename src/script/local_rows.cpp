/*
 * Builds the keyword-table rows of the Local group ("exec ", "pausa ", "executar ") together with
 * the check rules that --check calls and the reach functions that the countdown's summary calls.
 * checkPausa warns when a written argument reads as 0 without being spelled as zero. checkExecutar
 * lists the value's name and warns when no command line follows it. programTarget reduces a
 * command line to its program's base name.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "script/command_check.h"
#include "script/command_rows.h"
#include "script/script_line.h"
#include "script/script_number.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

// "0" in any of the number's spellings, which reads as 0 for a reason.
bool spellsZero(std::string_view text) {
    // Empty or blank text spells no zero.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return false;
    }
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    std::string_view digits = text.substr(i);
    // At most one prefix goes, and only when text follows it: "-0x00" leaves "00" and is zero,
    // while "0x" stays "0x" and is not.
    for (std::string_view prefix : {"$", "x", "X", "0x", "0X"}) {
        if (digits.size() > prefix.size() && digits.substr(0, prefix.size()) == prefix) {
            digits.remove_prefix(prefix.size());
            break;
        }
    }
    return !digits.empty() && digits.find_first_not_of('0') == std::string_view::npos;
}

void checkPausa(CommandCheck& check, const std::string& argument) {
    // "pausa abc" warns; "pausa 0", "pausa $0" and arguments that holdsValue accepts do not.
    if (!holdsValue(argument) && readScriptNumber(argument) == 0 && !spellsZero(argument)) {
        check.warn("pausa " + inQuotes(argument) + " is no whole number: it pauses 0 s");
    }
}

void checkExecutar(CommandCheck& check, const std::string& argument) {
    const NamedArgument parts = splitNamedArgument(argument);
    const std::string name(parts.name);
    check.valueName(name);
    // A rest of only blanks and tabs counts as no command line.
    if (parts.rest.find_first_not_of(" \t") == std::string_view::npos) {
        check.warnOfValue("executar " + name + " without a command line after the name");
    }
}

// The program of a command line, without its folder, after `keyword` ("exec", "executar"):
// its words may hold secrets.
std::string programTarget(const std::string& keyword, const std::string& commandLine) {
    const std::size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return {};
    }
    // When no blank follows, npos - start wraps, and substr takes the rest. '  "/usr/bin/tool" -p
    // x' gives '"/usr/bin/tool"', the quotes then go, and the result is "exec tool".
    std::string program =
        commandLine.substr(start, commandLine.find_first_of(" \t", start) - start);
    program.erase(std::remove(program.begin(), program.end(), '"'), program.end());
    program.erase(std::remove(program.begin(), program.end(), '\''), program.end());
    // A leading assignment (PASS=x tool) is a secret's place, not a program.
    if (program.find('=') != std::string::npos) {
        // The target is the bare keyword, with no program named.
        return keyword;
    }
    // Only the part after the last "/" is named; a word ending in "/" gives "exec " with nothing
    // after it.
    const std::size_t slash = program.rfind('/');
    return keyword + " " + (slash == std::string::npos ? program : program.substr(slash + 1));
}

std::string execTarget(const std::string& argument) {
    return programTarget("exec", argument);
}

// After the NAME of the value it sets.
std::string executarTarget(const std::string& argument) {
    const NamedArgument parts = splitNamedArgument(argument);
    // Without a command line after NAME, the line reaches nothing new.
    return parts.hasRest ? programTarget("executar", std::string(parts.rest)) : std::string();
}

}  // namespace

std::vector<KeywordFacts> localRows() {
    // "exec " has no check rule beyond needsArgument; "pausa " may stand without an argument;
    // "executar " sets a value, so its first word stays unreplaced as NAME.
    return {
        KeywordFacts{Keyword::Exec, "exec ", true, G::Local, M::CommandLine, S::Command}.reaching(
            execTarget),
        KeywordFacts{Keyword::Pausa, "pausa ", false, G::Local, M::Secrets}.checkedBy(checkPausa),
        KeywordFacts{Keyword::Executar, "executar ", true, G::Local, M::NamedCommandLine,
                     S::Command, true}
            .checkedBy(checkExecutar)
            .reaching(executarTarget),
    };
}

}  // namespace vintalo
