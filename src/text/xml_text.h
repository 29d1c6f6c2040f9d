#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// A stretch of an XML text that holds a value: character data between tags, or an
// attribute value between its quotes: [begin, end).
struct XmlValueSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool attribute = false;
    // The attribute's name, or the name of the element the text stands in ("" outside
    // every element).
    std::string name;
};

// The value stretches of `text` in order, found by the markup alone, so also in a text
// that is not well-formed: comments, CDATA sections, processing instructions and the
// document type declaration hold none; a tag left open runs to the end of the text.
std::vector<XmlValueSpan> xmlValueSpans(std::string_view text);

// `bytes` as XML character data or, with `attribute`, as an attribute value: "<", ">",
// "&", '"' and "'" as entity references; a carriage return (and in an attribute a tab
// and a line feed) as a character reference, so that the reader's normalisation keeps
// it; a byte that is not part of valid UTF-8 taken as Latin-1 and written as its
// character reference. Control bytes that XML 1.0 cannot hold stay, for the check to
// refuse.
std::string xmlEscaped(std::string_view bytes, bool attribute);

// The part of an element or attribute name after its namespace prefix.
std::string_view xmlLocalName(std::string_view name);

}  // namespace vintalo
