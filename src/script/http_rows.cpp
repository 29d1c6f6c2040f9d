#include "script/command_rows.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

}  // namespace

std::vector<KeywordFacts> httpRows() {
    return {
        {Keyword::HttpUser, "httpuser ", false, G::Http, M::Secrets},
        {Keyword::HttpPass, "httppass ", false, G::Http, M::Whole},
        {Keyword::HttpPin, "httppin ", false, G::Http, M::Secrets},
        {Keyword::HttpGet, "httpget ", true, G::Http, M::Secrets, S::Url},
        {Keyword::PostVar, "postvar ", true, G::Http, M::FormField, S::FormField},
        {Keyword::HttpPost, "httppost ", true, G::Http, M::Secrets, S::Url},
        {Keyword::HttpHeader, "httpheader ", true, G::Http, M::HeaderValue},
        {Keyword::HttpJson, "httpjson ", true, G::Http, M::JsonMembers, S::Json},
        {Keyword::HttpXml, "httpxml ", true, G::Http, M::XmlValues, S::Xml},
    };
}

}  // namespace vintalo
