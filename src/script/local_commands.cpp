/*
 * Carries out the local commands: "exec " starts a program without waiting and only notes a
 * failure on the run, "pausa " waits in 100 ms slices while pumping messages, and "executar " runs
 * a program to its end under limits_ and keeps its standard output as a named value. The runner
 * hands LocalCommands every keyword of the Local group, and execute dispatches on the keyword.
 * Only the program's first word reaches the log, through maskExecSecrets. Every error of "executar
 * " is thrown as std::runtime_error naming the line, which stops the run.
 */
#include "script/local_commands.h"

#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "log/run_log.h"
#include "script/capture_commands.h"
#include "script/command_words.h"
#include "script/detached_spawn.h"
#include "script/script_number.h"
#include "secrets/exec_mask.h"
#include "secrets/secret_mask.h"

namespace vintalo {

// Returns empty text both for a blank command line and for a started program; only a failed spawn
// returns text, which execute turns into a failure note on the run.
std::string DetachedProcessStarter::start(const std::string& commandLine) {
    const std::vector<std::string> words = commandWords(commandLine);
    if (words.empty()) {
        logEvent("  nothing to start");
        return {};
    }
    // Only the program word is logged, masked; its arguments never reach the log.
    const std::string program = maskExecSecrets(words.front());
    const SpawnResult started = spawnDetached(words);
    // A pid above 0 means the spawn went through; otherwise started.error says why.
    if (started.pid > 0) {
        logEvent("  started " + program + " with pid " + std::to_string(started.pid));
        return {};
    }
    const std::string why = "could not start " + program + ": " + started.error;
    logEvent("  " + why);
    return why;
}

LocalCommands::LocalCommands(ProcessStarter& starter, Clock& clock, MessagePump& pump)
    : starter_(starter), clock_(clock), pump_(pump) {}

bool LocalCommands::handles(Keyword keyword) const {
    return keywordFacts(keyword).group == CommandGroup::Local;
}

// A Local keyword other than these three does nothing and lets the run go on.
CommandOutcome LocalCommands::execute(Keyword keyword, const std::string& argument, RunState& run) {
    if (keyword == Keyword::Exec) {
        // The script goes on; the run's record and the desktop's notice tell of it.
        const std::string why = starter_.start(argument);
        if (!why.empty()) {
            // noteFailure records the failure without ending the run, so the next line still runs.
            run.noteFailure("exec on line " + std::to_string(run.lineNumber) + ": " + why);
        }
    } else if (keyword == Keyword::Pausa) {
        pausa(argument);
    } else if (keyword == Keyword::Executar) {
        return executar(argument, run);
    }
    return CommandOutcome::Continue;
}

namespace {

// How a program that did not end as it should ended, for the log and the message.
std::string failureText(const ProgramEnd& end, const std::string& program,
                        const ProgramLimits& limits) {
    // Only the TimedOut and Flooded texts use this; graceMs / 1000 is integer division, so 2500 ms
    // reads as "2 s more".
    const std::string how =
        end.killed ? "killed (SIGKILL) after " + std::to_string(limits.graceMs / 1000) + " s more"
                   : "ended (SIGTERM)";
    switch (end.kind) {
        case ProgramEnd::Kind::NotStarted:
            return "could not start " + program + ": " + end.why;
        case ProgramEnd::Kind::Exited:
            return program + " ended with exit status " + std::to_string(end.code);
        case ProgramEnd::Kind::Signalled: {
            // sigdescr_np, unlike strsignal, keeps no buffer that another thread could change.
            const char* description = sigdescr_np(end.code);
            return program + " was ended by signal " + std::to_string(end.code) +
                   (description != nullptr ? " (" + std::string(description) + ")" : "");
        }
        case ProgramEnd::Kind::TimedOut:
            return program + " did not end within " + std::to_string(limits.timeLimitMs / 1000) +
                   " s: " + how;
        case ProgramEnd::Kind::Flooded:
            // Integer division: a limit a few bytes over a whole KiB still reads as that whole
            // KiB.
            return program + " wrote more than " + std::to_string(limits.maxOutputBytes / 1024) +
                   " KiB to its standard output: " + how;
    }
    // Reached only for a kind outside the enumerators: the bare program name.
    return program;
}

// The output less the end of its last line ("\n" or "\r\n").
std::string withoutLastLineEnd(std::string output) {
    // At most one line end goes: "a\n\n" becomes "a\n", and a lone trailing "\r" stays.
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
        if (!output.empty() && output.back() == '\r') {
            output.pop_back();
        }
    }
    return output;
}

}  // namespace

CommandOutcome LocalCommands::executar(const std::string& argument, RunState& run) {
    const NamedArgument parts = splitNamedArgument(argument);
    const std::string name(parts.name);
    const std::string commandLine(parts.rest);
    const std::string line = std::to_string(run.lineNumber);
    // The name is checked before anything runs, so a bad name never starts a program.
    if (!isCaptureName(name)) {
        throw std::runtime_error("executar on line " + line + ": \"" + name +
                                 "\" is no name for a value: a letter or _, then up to 63 "
                                 "letters, digits and _");
    }
    const std::vector<std::string> words = commandWords(commandLine);
    if (words.empty()) {
        throw std::runtime_error("executar " + name + " on line " + line +
                                 ": no command line after the name");
    }
    const std::string program = maskExecSecrets(words.front());
    std::size_t errorBytes = 0;
    // errorBytes counts each line plus 1 for its newline; a line is logged only when it fits whole
    // in the budget. With 16380 bytes logged, a 10-byte line reaches 16391, so one notice is
    // logged instead; every later line finds the budget spent and is dropped silently.
    const auto errorLine = [&](const std::string& text) {
        // The program may write without end: the log takes the first lines only.
        const bool logged = errorBytes < kMaxLoggedErrorBytes;
        errorBytes += text.size() + 1;
        if (logged && errorBytes <= kMaxLoggedErrorBytes) {
            logEvent("  " + program + " (standard error): " + text);
        } else if (logged) {
            logEvent("  " + program + " (standard error): more than " +
                     std::to_string(kMaxLoggedErrorBytes) + " bytes; the rest is not logged");
        }
    };
    // Blocks until the program ends; errorLine is called for each line of its standard error.
    ProgramEnd end = runWaitedProgram(words, limits_, clock_, pump_, errorLine);
    const std::string where = "executar " + name + " on line " + line + ": ";
    // A signal, a timeout, a flood or a failed start all throw here too, so NAME is left as it
    // was.
    if (end.kind != ProgramEnd::Kind::Exited || end.code != 0) {
        throw std::runtime_error(where + failureText(end, program, limits_));
    }
    std::string value = withoutLastLineEnd(std::move(end.output));
    const std::size_t length = value.size();
    // The limit is checked on the output without its last line end.
    if (length > ScriptVariables::kMaxValueBytes) {
        throw std::runtime_error(where + program + " wrote more than the 64 KiB a value may have");
    }
    // A name that looks like a secret hides the value in the log, unless the value is empty, which
    // shows as "".
    const bool hidden = looksLikeSecret(name);
    const std::string shown = hidden ? std::string() : shownExcerpt(value, 200);
    // length was taken before value is moved into the variables.
    run.variables.capture(name, std::move(value));
    logEvent("  " + program + " ended with exit status 0; " + name + ": " +
             (hidden && length > 0 ? std::string(kSecretMask) : "\"" + shown + "\"") + " (" +
             std::to_string(length) + " bytes)");
    return CommandOutcome::Continue;
}

void LocalCommands::pausa(const std::string& argument) {
    // Tenths of a second, in 64 bits: a huge count waits long, a negative one not at all.
    const std::int64_t tenths = std::int64_t{readScriptNumber(argument)} * 10;
    // The loop runs tenths + 1 times: "pausa 2" gives 20, so 21 passes of 100 ms; 0 gives one
    // pass, and a negative count gives none.
    for (std::int64_t pass = 0; pass <= tenths; ++pass) {
        pump_.pump();
        clock_.sleepMs(100);
    }
    logEvent("  paused " + std::to_string(tenths < 0 ? 0 : tenths + 1) + " x 100 ms");
}

}  // namespace vintalo
