#include "script/keywords.h"

#include <stdexcept>

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

}  // namespace

const std::vector<KeywordFacts>& keywordTable() {
    static const std::vector<KeywordFacts> table{
        {Keyword::Conectar, "conectar ", true, G::Console, M::Secrets},
        {Keyword::HttpUser, "httpuser ", false, G::Http, M::Secrets},
        {Keyword::HttpPass, "httppass ", false, G::Http, M::Whole},
        {Keyword::HttpPin, "httppin ", false, G::Http, M::Secrets},
        {Keyword::HttpGet, "httpget ", true, G::Http, M::Secrets, S::Url},
        {Keyword::PostVar, "postvar ", true, G::Http, M::FormField, S::FormField},
        {Keyword::HttpPost, "httppost ", true, G::Http, M::Secrets, S::Url},
        {Keyword::Exec, "exec ", true, G::Local, M::CommandLine, S::Command},
        {Keyword::Esperar, "esperar ", true, G::Console, M::Secrets},
        {Keyword::Enviar, "enviar ", false, G::Console, M::AfterPrompt},
        {Keyword::Pausa, "pausa ", false, G::Local, M::Secrets},
        {Keyword::Disconectar, "disconectar", false, G::Console, M::Secrets},
        {Keyword::SshPass, "sshpass ", true, G::Console, M::Whole},
        {Keyword::SshKey, "sshkey ", true, G::Console, M::Secrets},
        {Keyword::SshPin, "sshpin ", false, G::Console, M::Secrets},
        {Keyword::SshLegacy, "sshlegacy", false, G::Console, M::Secrets},
        {Keyword::Capturar, "capturar ", true, G::Capture, M::Secrets, S::Pattern, true},
        {Keyword::HttpHeader, "httpheader ", true, G::Http, M::HeaderValue},
        {Keyword::HttpJson, "httpjson ", true, G::Http, M::JsonMembers, S::Json},
        {Keyword::Calcular, "calcular ", true, G::Calculation, M::Secrets, S::Expression, true},
        {Keyword::CapturarJson, "capturarjson ", true, G::JsonCapture, M::Secrets, S::Plain, true},
        {Keyword::HttpXml, "httpxml ", true, G::Http, M::XmlValues, S::Xml},
        {Keyword::Executar, "executar ", true, G::Local, M::NamedCommandLine, S::Command, true},
    };
    return table;
}

const KeywordFacts& keywordFacts(Keyword keyword) {
    for (const KeywordFacts& facts : keywordTable()) {
        if (facts.keyword == keyword) {
            return facts;
        }
    }
    throw std::logic_error("a keyword without a row in the keyword table");
}

std::string_view keywordText(Keyword keyword) {
    return keywordFacts(keyword).text;
}

std::string_view keywordName(Keyword keyword) {
    std::string_view text = keywordText(keyword);
    if (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<Keyword> allKeywords() {
    std::vector<Keyword> keywords;
    for (const KeywordFacts& facts : keywordTable()) {
        keywords.push_back(facts.keyword);
    }
    return keywords;
}

}  // namespace vintalo
