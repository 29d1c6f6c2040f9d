#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// The script commands. Their order is that of the keyword table, in which every line
// is tested against them.
enum class Keyword {
    Conectar,
    HttpUser,
    HttpPass,
    HttpPin,
    HttpGet,
    PostVar,
    HttpPost,
    Exec,
    Esperar,
    Enviar,
    Pausa,
    Disconectar,
    SshPass,
    SshKey,
    SshPin,
    SshLegacy,
    Capturar,
    HttpHeader,
    HttpJson,
    Calcular,
    CapturarJson,
    HttpXml,
    Executar,
    Etapa,
    Recusa,
};

// The family of commands that carries a keyword out; exactly one family of the engine
// owns each group.
enum class CommandGroup {
    Console,      // a remote console: connect, send, wait, close
    Http,         // HTTP requests and their settings
    Local,        // this machine: start a program, pause
    Capture,      // values taken from what a server or a console answered
    Calculation,  // values computed from others
    JsonCapture,  // values taken from the JSON of the last HTTP answer
    // A line that shapes the script and does nothing itself when run (a step's heading,
    // say): no family carries it out; its row gives its spelling, argument and check rule.
    Structure,
};

// How the log and the check show a command's argument.
enum class ArgumentMask {
    Secrets,           // URL passwords and Authorization values become "****"
    Whole,             // the whole argument is a secret
    AfterPrompt,       // the whole argument, when it answers a password prompt
    FormField,         // the value, when the field is named like a secret
    CommandLine,       // the values of secret-looking options and words of a command line
    HeaderValue,       // the value, when the header is named like a secret
    JsonMembers,       // the string values of members named like a secret
    XmlValues,         // the text of elements and the attribute values named like a secret
    NamedCommandLine,  // NAME, then a command line masked as CommandLine's
};

// How "${NAME}" is replaced in a command's argument.
enum class ArgumentSubstitution {
    Plain,       // by the value as it stands
    Url,         // percent-encoded as its place in the URL needs
    FormField,   // in the field's name and value, before their form encoding
    Json,        // inside string literals only, JSON-escaped
    Pattern,     // as literal text inside a regular expression
    Command,     // as one word of a command line, never splitting it
    Expression,  // not in the text: an expression reads the values as its terms
    Xml,         // inside text and attribute values only, XML-escaped
};

// What a command answers with, which "capturar " looks at.
enum class CaptureSource {
    None,     // nothing (yet)
    Http,     // the body of the last HTTP answer
    Console,  // the console text up to the match of the last "esperar "
};

class CommandCheck;

// What the program knows of one keyword: its row in the keyword table, registered by the
// family that carries it out (command_rows.h).
struct KeywordFacts {
    // --check's rule for a line of the command: warnings for what will most likely fail,
    // and what the line leaves for the checks of the lines after it (CommandCheck).
    using CheckRule = void (*)(CommandCheck& check, const std::string& argument);
    // What a line of the command reaches, for the countdown's summary (scriptTargets):
    // "telnet 192.168.1.1", "http 192.168.1.1", "exec logger"; never a secret. Empty when
    // this line reaches nothing new.
    using Reach = std::string (*)(const std::string& argument);

    Keyword keyword;
    // As it must stand at column 1 of a line, in lower case, with the blank that
    // follows it where the command takes an argument.
    std::string_view text;
    // The check warns when the argument is empty or blank.
    bool needsArgument;
    CommandGroup group;
    ArgumentMask mask;
    ArgumentSubstitution substitution = ArgumentSubstitution::Plain;
    // The first word is the NAME of the value the command sets (splitNamedArgument): it
    // stays as written (no "${…}" in it is replaced), and the check lists it as a value set.
    bool setsValue = false;
    // What the command leaves for "capturar " to look at. The text an "esperar " waited for
    // (Console) is also the prompt that the next "enviar " answers, for the mask.
    CaptureSource answers = CaptureSource::None;
    // The log and the check show the argument, in quotes ("disconectar" shows none).
    bool showsArgument = true;
    // None: no check beyond that of needsArgument and the values the line uses.
    CheckRule check = nullptr;
    // None: the command reaches nothing outside the script.
    Reach reaches = nullptr;

    KeywordFacts answering(CaptureSource source) const {
        KeywordFacts row = *this;
        row.answers = source;
        return row;
    }
    KeywordFacts hidingArgument() const {
        KeywordFacts row = *this;
        row.showsArgument = false;
        return row;
    }
    KeywordFacts checkedBy(CheckRule rule) const {
        KeywordFacts row = *this;
        row.check = rule;
        return row;
    }
    KeywordFacts reaching(Reach reach) const {
        KeywordFacts row = *this;
        row.reaches = reach;
        return row;
    }
};

// Every keyword, in the order in which lines are tested against them. A keyword that two
// families register throws std::logic_error.
const std::vector<KeywordFacts>& keywordTable();

const KeywordFacts& keywordFacts(Keyword keyword);

// The keyword's text as it must stand at column 1 of a line (lower case).
std::string_view keywordText(Keyword keyword);

// The keyword as a word, without the blank that follows it on a line.
std::string_view keywordName(Keyword keyword);

// Every keyword, in the order in which lines are tested against them.
std::vector<Keyword> allKeywords();

}  // namespace vintalo
