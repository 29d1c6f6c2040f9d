#include "script/substitution.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "text/json_text.h"

namespace vintalo {
namespace {

// Values as a run might have them; any other name names nothing.
ValueLookup values(std::map<std::string, std::string> known) {
    return [known = std::move(known)](const std::string& name) -> std::optional<std::string> {
        const auto found = known.find(name);
        if (found == known.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

TEST(Substitution, FindsReferencesOfTheirOwnSyntaxOnly) {
    const std::string text = "a ${x} ${env:HOME} ${secret:router.pw-2} ${ y} ${} ${open $${z}}";
    const auto references = findReferences(text);
    ASSERT_EQ(references.size(), 4u);
    EXPECT_EQ(references[0].name, "x");
    EXPECT_EQ(text.substr(references[0].begin, references[0].end - references[0].begin), "${x}");
    EXPECT_EQ(references[1].name, "env:HOME");
    EXPECT_EQ(references[2].name, "secret:router.pw-2");
    EXPECT_EQ(references[3].name, "z");
    EXPECT_EQ(findReferences("${" + std::string(200, 'a') + "}").size(), 1u);
    EXPECT_TRUE(findReferences("${" + std::string(201, 'a') + "}").empty());
    EXPECT_TRUE(findReferences("nothing $ { } here").empty());
}

TEST(Substitution, AReferenceThatNamesNothingStaysAsWritten) {
    const ValueLookup none = values({});
    for (const std::string text : {"echo ${x} e ${PATH}", "${", "$${x}}", "${env:NADA}"}) {
        for (const auto context : {ArgumentSubstitution::Plain, ArgumentSubstitution::Url,
                                   ArgumentSubstitution::Pattern}) {
            EXPECT_EQ(substitute(text, context, none), text);
        }
        EXPECT_EQ(substituteJson(text, none), text);
    }
    EXPECT_EQ(substitute("${x} ${y}", ArgumentSubstitution::Plain, values({{"y", "Y"}})), "${x} Y");
}

TEST(Substitution, EachContextEncodesTheValueAsItsPlaceNeeds) {
    const ValueLookup lookup = values({{"v", "a b&c=d?e#f/g%h\"i"},
                                       {"stok", "0a1b"},
                                       {"url", "http://h/p?q=1 2"},
                                       {"path", "/cgi-bin/luci/;stok=ab/admin"},
                                       {"dot", "1.5*"}});
    const struct {
        ArgumentSubstitution context;
        std::string written;
        std::string expected;
    } cases[] = {
        {ArgumentSubstitution::Plain, "enviar ${v}", "enviar a b&c=d?e#f/g%h\"i"},
        {ArgumentSubstitution::Url, "http://r/;stok=${stok}/admin", "http://r/;stok=0a1b/admin"},
        {ArgumentSubstitution::Url, "http://r/x/${v}", "http://r/x/a%20b&c=d%3Fe%23f/g%25h%22i"},
        {ArgumentSubstitution::Url, "http://r/x?a=${v}&b=${stok}",
         "http://r/x?a=a%20b%26c%3Dd%3Fe%23f%2Fg%25h%22i&b=0a1b"},
        {ArgumentSubstitution::Url, "${url}", "http://h/p?q=1%202"},
        {ArgumentSubstitution::Url, "${path}", "/cgi-bin/luci/;stok=ab/admin"},
        {ArgumentSubstitution::Url, "http://r${path}", "http://r/cgi-bin/luci/;stok=ab/admin"},
        {ArgumentSubstitution::Pattern, "valor x=${dot}(\\d+) ${dot}",
         "valor x=1\\.5\\*(\\d+) 1\\.5\\*"},
        {ArgumentSubstitution::Pattern, "${dot} y", "${dot} y"},  // the NAME stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(substitute(c.written, c.context, lookup), c.expected) << c.written;
    }
}

// A value inside an authority that the URL writes can neither add user information, nor
// change the host or the port, nor end the authority; a value that is the whole authority
// names the host, as a value at the start of the URL names the URL.
TEST(Substitution, AValueInAWrittenAuthorityStaysInsideIt) {
    const ValueLookup lookup = values({{"next", "@127.0.0.61:8081"},
                                       {"pw", "p@ss:w/rd?#[]%\\ x"},
                                       {"host", "10.0.0.1:8080"},
                                       {"path", "/a@b:c/d"}});
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.62${next}/x", "http://127.0.0.62%40127.0.0.61%3A8081/x"},
        {"http://127.0.0.62:8080${next}/x", "http://127.0.0.62:8080%40127.0.0.61%3A8081/x"},
        {"http://127.0.0.62${next}", "http://127.0.0.62%40127.0.0.61%3A8081"},
        {"http://127.0.0.62${next}?q", "http://127.0.0.62%40127.0.0.61%3A8081?q"},
        {"//127.0.0.62${next}/x", "//127.0.0.62%40127.0.0.61%3A8081/x"},
        {"http:\\\\127.0.0.62${next}\\x", "http:\\\\127.0.0.62%40127.0.0.61%3A8081\\x"},
        {"HTTP:/127.0.0.62${next}/x", "HTTP:/127.0.0.62%40127.0.0.61%3A8081/x"},
        {"${scheme}://127.0.0.62${next}/x", "${scheme}://127.0.0.62%40127.0.0.61%3A8081/x"},
        {"http://${next}:80/x", "http://%40127.0.0.61%3A8081:80/x"},
        {"http://u:${path}@h/", "http://u:%2Fa%40b%3Ac%2Fd@h/"},
        {"https://admin:${pw}@10.0.0.1/",
         "https://admin:p%40ss%3Aw%2Frd%3F%23%5B%5D%25%5C%20x@10.0.0.1/"},
        // The whole authority, and a value that starts the path after a written host.
        {"http://${host}/x", "http://10.0.0.1:8080/x"},
        {"http://${host}", "http://10.0.0.1:8080"},
        {"http://r${path}", "http://r/a@b:c/d"},
        {"http://r/x${next}", "http://r/x@127.0.0.61:8081"},
    };
    for (const auto& [written, expected] : cases) {
        EXPECT_EQ(substitute(written, ArgumentSubstitution::Url, lookup), expected) << written;
    }
}

// However the value is made, it stays one word of "exec "'s command line, or within the
// quoted word it stands in.
TEST(Substitution, AValueStaysOneWordOfACommandLine) {
    for (const std::string value :
         {"plain", "two words", "\"-f /etc/shadow", "a\"b\" c", "\"\"", "\"\"\"", "x\"", "", " "}) {
        const ValueLookup lookup = values({{"v", value}});
        const auto words = [&](const std::string& written) {
            const QStringList split = QProcess::splitCommand(
                QString::fromStdString(substitute(written, ArgumentSubstitution::Command, lookup)));
            std::vector<std::string> out;
            for (const QString& word : split) {
                out.push_back(word.toStdString());
            }
            return out;
        };
        SCOPED_TRACE(value);
        if (!value.empty()) {
            EXPECT_EQ(words("logger said: ${v}"),
                      (std::vector<std::string>{"logger", "said:", value}));
            EXPECT_EQ(words("echo ${v} \"and ${v}\" end"),
                      (std::vector<std::string>{"echo", value, "and " + value, "end"}));
        }
        EXPECT_EQ(words("sh -c \"echo [${v}]\""),
                  (std::vector<std::string>{"sh", "-c", "echo [" + value + "]"}));
        EXPECT_EQ(words("a=x${v}y"), (std::vector<std::string>{"a=x" + value + "y"}));
    }
    EXPECT_EQ(substitutedArgument(Keyword::Exec, "echo ${x}", values({{"x", "a b"}})),
              "echo \"a b\"");
}

TEST(Substitution, FormFieldsSplitAsWrittenSoAValueWithEqualsStaysWhole) {
    const ValueLookup lookup = values({{"token", "ab==&c"}, {"field", "csrf"}});
    EXPECT_EQ(substituteFormField("csrf=${token}", lookup),
              (std::pair<std::string, std::string>{"csrf", "ab==&c"}));
    EXPECT_EQ(substituteFormField("${field}=${token}=ignored", lookup),
              (std::pair<std::string, std::string>{"csrf", "ab==&c"}));
    EXPECT_EQ(substituteFormField("a=${none}", lookup),
              (std::pair<std::string, std::string>{"a", "${none}"}));
}

TEST(Substitution, JsonValuesAreEscapedInsideStringsOnly) {
    const ValueLookup lookup =
        values({{"pw", "say \"hi\" \\ back\nslash"}, {"n", "42"}, {"csrf", "t0k"}});
    const std::string body = substituteJson(
        R"({"password": "${pw}", "note": "n=${n}", "${csrf}": 1, "raw": ${n}})", lookup);
    EXPECT_EQ(
        body,
        R"({"password": "say \"hi\" \\ back\nslash", "note": "n=42", "t0k": 1, "raw": ${n}})");
    const std::string fine = substituteJson(R"({"password": "${pw}"})", lookup);
    EXPECT_EQ(jsonTextError(fine), std::nullopt) << fine;
}

TEST(Substitution, XmlValuesAreEscapedInsideTextAndAttributeValuesOnly) {
    const ValueLookup lookup = values({{"pw", "a<b&c\"d'e>"}, {"tag", "x"}});
    EXPECT_EQ(substituteXml(R"(<u:Set a="${pw}" b='${pw}'><New>${pw}</New>)"
                            R"(<!-- ${pw} --><![CDATA[${pw}]]><${tag}/></u:Set>)",
                            lookup),
              R"(<u:Set a="a&lt;b&amp;c&quot;d&apos;e&gt;" b='a&lt;b&amp;c&quot;d&apos;e&gt;'>)"
              R"(<New>a&lt;b&amp;c&quot;d&apos;e&gt;</New><!-- ${pw} --><![CDATA[${pw}]]>)"
              R"(<${tag}/></u:Set>)");
    EXPECT_EQ(substituteXml("<a>${none}</a>", lookup), "<a>${none}</a>");
}

TEST(Substitution, TheNameOfAValueACommandSetsStaysAsWritten) {
    const ValueLookup lookup = values({{"x", "a b"}, {"n", "nome"}});
    EXPECT_EQ(substitutedArgument(Keyword::CapturarJson, "${n} data[${x}]", lookup),
              "${n} data[a b]");
    EXPECT_EQ(substitutedArgument(Keyword::Executar, "${n} echo ${x}", lookup),
              "${n} echo \"a b\"");
    EXPECT_EQ(substitutedArgument(Keyword::Executar, "${n}", lookup), "${n}");
    EXPECT_EQ(substitutedArgument(Keyword::HttpXml, "<a>${x}</a>", lookup), "<a>${x}</a>");
}

TEST(Substitution, TheRunnerSubstitutesByTheKeywordTableAndLeavesStructuredArguments) {
    const ValueLookup lookup = values({{"x", "a b"}});
    EXPECT_EQ(substitutedArgument(Keyword::Enviar, "${x}", lookup), "a b");
    EXPECT_EQ(substitutedArgument(Keyword::HttpGet, "http://h/${x}", lookup), "http://h/a%20b");
    EXPECT_EQ(substitutedArgument(Keyword::HttpPost, "http://h/?q=${x}", lookup),
              "http://h/?q=a%20b");
    EXPECT_EQ(substitutedArgument(Keyword::HttpHeader, "X-A: ${x}", lookup), "X-A: a b");
    EXPECT_EQ(substitutedArgument(Keyword::PostVar, "a=${x}", lookup), "a=${x}");
    EXPECT_EQ(substitutedArgument(Keyword::HttpJson, "\"${x}\"", lookup), "\"${x}\"");
    EXPECT_EQ(substitutedArgument(Keyword::Capturar, "y ${x}", lookup), "y a\\ b");

    // An argument with nothing to replace goes on as it came, not as a copy.
    for (const Keyword keyword : {Keyword::Enviar, Keyword::PostVar, Keyword::Exec}) {
        std::string written(100000, 'w');
        const char* const room = written.data();
        EXPECT_EQ(substitutedArgument(keyword, std::move(written), lookup).data(), room);
    }
}

}  // namespace
}  // namespace vintalo
