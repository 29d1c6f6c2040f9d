#include "script/script_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vintalo {
namespace {

struct LineCase {
    std::string line;
    std::optional<Keyword> keyword;
    std::string argument;
};

TEST(ScriptLine, KeywordAtColumnOneInAnyCaseWithArgumentInItsOwnCase) {
    const LineCase cases[] = {
        {"exec touch /tmp/A", Keyword::Exec, "touch /tmp/A"},
        {"EXEC Touch X", Keyword::Exec, "Touch X"},
        {"ExEc x", Keyword::Exec, "x"},
        {" exec x", std::nullopt, "exec x"},
        {"\texec x", std::nullopt, "x"},
        {"exec", std::nullopt, ""},
        {"exec\tx", std::nullopt, ""},
        {"exec ", Keyword::Exec, ""},
        {"conectar  10.0.0.1", Keyword::Conectar, " 10.0.0.1"},
        {"enviar texto  ", Keyword::Enviar, "texto  "},
        {"pausa 5", Keyword::Pausa, "5"},
        {"esperar login:", Keyword::Esperar, "login:"},
        {"httpuser admin", Keyword::HttpUser, "admin"},
        {"httppass s3cr3t", Keyword::HttpPass, "s3cr3t"},
        {"httppin sha256//k=;sha256//j=", Keyword::HttpPin, "sha256//k=;sha256//j="},
        {"HTTPPIN X", Keyword::HttpPin, "X"},
        {"httppin", std::nullopt, ""},
        {"httppinsha256//k=", std::nullopt, ""},
        {"httpget http://h/", Keyword::HttpGet, "http://h/"},
        {"postvar a=b", Keyword::PostVar, "a=b"},
        {"httppost http://h/", Keyword::HttpPost, "http://h/"},
        {"disconectar", Keyword::Disconectar, ""},
        {"DISCONECTAR agora", Keyword::Disconectar, "agora"},
        {"disconectarXYZ", Keyword::Disconectar, ""},
        {"disconecta", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"# exec comment", std::nullopt, "exec comment"},
        // Only A-Z are lower-cased: a byte above 127 never becomes a keyword letter.
        {"\xC9XEC x", std::nullopt, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(matchKeyword(c.line), c.keyword);
        EXPECT_EQ(commandArgument(c.line), c.argument);
        EXPECT_EQ(takeCommandArgument(c.line), c.argument);
    }
}

// The runner hands a line's argument on in the line's own room: a long line is held once.
TEST(ScriptLine, TheArgumentTakenFromALineIsTheLineItself) {
    std::string line = "postvar a=" + std::string(100000, 'v');
    const char* const room = line.data();
    const std::string argument = takeCommandArgument(std::move(line));
    EXPECT_EQ(argument, "a=" + std::string(100000, 'v'));
    EXPECT_EQ(argument.data(), room);
}

TEST(ScriptLine, NoKeywordIsAPrefixOfAnother) {
    const std::vector<Keyword> all = allKeywords();
    for (Keyword k : all) {
        const std::string text(keywordText(k));
        EXPECT_EQ(matchKeyword(text), k) << text;
        for (Keyword other : all) {
            if (other != k) {
                EXPECT_NE(text.rfind(keywordText(other), 0), 0u) << text;
            }
        }
    }
}

TEST(ScriptLine, EveryKeywordOfTheTableMatchesWhateverItsLength) {
    for (const KeywordFacts& facts : keywordTable()) {
        const std::string line = std::string(facts.text) + "argumento";
        EXPECT_EQ(matchKeyword(line), facts.keyword) << line;
        EXPECT_EQ(keywordName(facts.keyword).size() + (facts.text.back() == ' ' ? 1 : 0),
                  facts.text.size());
    }
}

}  // namespace
}  // namespace vintalo
