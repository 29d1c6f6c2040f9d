#include "script/xml_check.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

TEST(XmlCheck, AcceptsWellFormedDocuments) {
    for (const char* text :
         {"<a/>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a x='1'>t &amp; &#xE9;</a>\n",
          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
          "<u:ForceTermination xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"/>"
          "</s:Body></s:Envelope>",
          "<a><!-- c --><![CDATA[<&>]]></a>"}) {
        EXPECT_EQ(xmlTextError(text), std::nullopt) << text;
    }
}

TEST(XmlCheck, SaysWhyAndWhereADocumentIsNotWellFormed) {
    // The reader's words, and where it stopped.
    const struct {
        std::string text;
        const char* why;
        const char* where;
    } cases[] = {
        {"", "Premature end of document", "(line 1, column 0)"},
        {"<a><b></a>", "tag mismatch", "(line 1, column 10)"},
        {"<a>\n&foo;</a>", "'foo' not declared", "(line 2, column 5)"},
        {"<a>x</a><b/>", "Extra content", "(line 1, column 12)"},
        {"<a>caf\xE9</a>", "incorrectly encoded", "(line 1, column 2)"},
        {"<a>&#1;</a>", "Invalid character reference", "(line 1, column 7)"},
        {"<a x=1/>", "but got '", "(line 1, column 6)"},
        {"{\"json\": true}", "Start tag expected", "(line 1, column 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::string> error = xmlTextError(c.text);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(c.why), std::string::npos) << *error;
        EXPECT_EQ(error->substr(error->rfind(" (") + 1), c.where) << *error;
    }
}

}  // namespace
}  // namespace vintalo
