/*
 * Checks the XML helpers: xmlValueSpans locates element text and attribute values by scanning the
 * markup, also in broken documents, while xmlEscaped and xmlLocalName prepare text for writing and
 * strip a namespace prefix.
 */
#include "text/xml_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vintalo {
namespace {

// Each span as "name=value" ("@name=value" for an attribute).
std::vector<std::string> spans(const std::string& text) {
    std::vector<std::string> out;
    for (const XmlValueSpan& span : xmlValueSpans(text)) {
        out.push_back((span.attribute ? "@" : "") + span.name + "=" +
                      text.substr(span.begin, span.end - span.begin));
    }
    return out;
}

TEST(XmlText, FindsTheTextOfElementsAndTheAttributeValuesByTheMarkupAlone) {
    // Spans hold raw text, so &amp; is not decoded; the declaration, comments, CDATA, processing
    // instructions and DOCTYPE give none. Text in a parent after a child closes takes the parent's
    // name, and text outside every element takes an empty name.
    const struct {
        std::string text;
        std::vector<std::string> spans;
    } cases[] = {
        {R"(<?xml version="1.0"?><s:Envelope s:encodingStyle="enc"><s:Body>)"
         R"(<u:Reboot xmlns:u='urn:x'/><p>a &amp; b</p></s:Body></s:Envelope>)",
         {"@s:encodingStyle=enc", "@xmlns:u=urn:x", "p=a &amp; b"}},
        {"<a>\n <b>1</b>\n</a>\n", {"a=\n ", "b=1", "a=\n", "=\n"}},
        {"<a><!-- ${c} --><![CDATA[<${d}>]]><?pi ${e}?>t</a>", {"a=t"}},
        {"<!DOCTYPE a [<!ENTITY e \"<x>\">]><a>v</a>", {"a=v"}},
        {"<a x = \"1\" y='2>3'>z", {"@x=1", "@y=2>3", "a=z"}},
        // Not well-formed: a tag left open, a quote left open, text outside every element.
        {"t<a x=\"1\"<b>u", {"=t", "@x=1", "b=u"}},
        {"<a x=\"open", {"@x=open"}},
        {"<a>x</b></a>y</c>z", {"a=x", "=y", "=z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(spans(c.text), c.spans);
    }
}

TEST(XmlText, EscapesWhatCouldEndAValueOrBeReadOtherwise) {
    const struct {
        std::string bytes;
        const char* text;
        const char* attribute;
    } cases[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;", "a&lt;b&gt;&amp;&quot;c&apos;"},
        {"l1\nl2\tx\r", "l1\nl2\tx&#x0D;", "l1&#x0A;l2&#x09;x&#x0D;"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"caf\xE9", "caf&#xE9;", "caf&#xE9;"},  // Latin-1
        {"&amp;", "&amp;amp;", "&amp;amp;"},
    };
    // Text mode keeps LF and tab but encodes CR, while attribute mode encodes all three; bytes
    // that are not UTF-8 become Latin-1 character references, and an existing &amp; is escaped
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(xmlEscaped(c.bytes, false), c.text);
        EXPECT_EQ(xmlEscaped(c.bytes, true), c.attribute);
    }
    // The part after the last prefix colon is kept; a name without one comes back unchanged.
    EXPECT_EQ(xmlLocalName("u:NewPassword"), "NewPassword");
    EXPECT_EQ(xmlLocalName("token"), "token");
}

}  // namespace
}  // namespace vintalo
