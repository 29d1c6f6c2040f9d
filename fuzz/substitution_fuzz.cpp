// "${…}" references and their replacement. References are found in order, never overlap
// and are exactly "${NAME}"; a lookup that knows no name changes nothing in any context;
// a known value goes in as its context needs: as it stands (Plain), percent-encoded to
// letters, digits, "-._~" and "%XX" in a URL's query and inside a host part the URL writes
// (so that it never changes where the request goes), literally in a regular expression
// (the pattern matches the value and nothing longer), JSON-escaped inside strings so that
// a JSON text stays JSON, XML-escaped inside text and attribute values so that a
// well-formed XML text stays so (a value XML can hold), as one word of a command line; a
// form field splits as written.
//
// Input: a value, a 0 byte, then the text (without a 0 byte, the whole input is the text
// and the value is empty).

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script/bounded_regex.h"
#include "script/substitution.h"
#include "script/xml_check.h"
#include "text/json_text.h"
#include "text/text_fields.h"

namespace {

using vintalo::ArgumentSubstitution;
using vintalo::ValueLookup;
using vintalo::fuzz::check;

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

// No control byte that XML 1.0 refuses (U+FFFE and U+FFFF neither); a byte that is no
// UTF-8 goes in as a Latin-1 character reference, which it allows.
bool xmlCanHold(const std::string& value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            return false;
        }
    }
    return value.find("\xEF\xBF\xBE") == std::string::npos &&
           value.find("\xEF\xBF\xBF") == std::string::npos;
}

void checkReferences(std::string_view text) {
    std::size_t after = 0;
    for (const vintalo::VariableReference& reference : vintalo::findReferences(text)) {
        check(reference.begin >= after, "references come in order and never overlap");
        check(text.substr(reference.begin, reference.end - reference.begin) ==
                  "${" + reference.name + "}",
              "a reference is exactly ${NAME}");
        check(!reference.name.empty() && reference.name.size() <= vintalo::kMaxReferenceName,
              "a name has 1 to 200 bytes");
        for (const char c : reference.name) {
            check(isNameByte(c), "a name holds only name bytes");
        }
        after = reference.end;
    }
}

void checkNothingKnown(std::string_view text) {
    const ValueLookup none = [](const std::string&) { return std::optional<std::string>(); };
    for (const auto context :
         {ArgumentSubstitution::Plain, ArgumentSubstitution::Url, ArgumentSubstitution::Pattern,
          ArgumentSubstitution::FormField, ArgumentSubstitution::Json, ArgumentSubstitution::Xml}) {
        check(vintalo::substitute(text, context, none) == text, "no value, no change");
    }
    check(vintalo::substituteJson(text, none) == text, "no value, no change in JSON");
    check(vintalo::substituteXml(text, none) == text, "no value, no change in XML");
    const auto field = vintalo::substituteFormField(text, none);
    check(field.first == vintalo::textField(text, '=', 1) &&
              field.second == vintalo::textField(text, '=', 2),
          "a form field splits as written");
}

void checkValue(std::string_view text, const std::string& value) {
    const ValueLookup known = [&](const std::string&) { return std::optional<std::string>(value); };

    std::string plain(text);
    const auto references = vintalo::findReferences(text);
    for (auto it = references.rbegin(); it != references.rend(); ++it) {
        plain.replace(it->begin, it->end - it->begin, value);
    }
    check(vintalo::substitute(text, ArgumentSubstitution::Plain, known) == plain,
          "Plain puts the value as it stands");

    const std::string encoded = vintalo::percentEncodeComponent(value);
    for (const char c : encoded) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                             c == '~' || c == '%';
        check(allowed, "a query value is letters, digits, -._~ and %XX");
    }
    check(vintalo::substitute("http://h/?q=${v}", ArgumentSubstitution::Url, known) ==
              "http://h/?q=" + encoded,
          "a value in the query is percent-encoded whole");
    check(vintalo::substitute("http://u:${v}@h:1/", ArgumentSubstitution::Url, known) ==
              "http://u:" + encoded + "@h:1/",
          "a value inside a written authority is percent-encoded whole");
    if (value.substr(0, 1) != "/") {
        check(vintalo::substitute("http://h:1${v}/", ArgumentSubstitution::Url, known) ==
                  "http://h:1" + encoded + "/",
              "a value after a written host changes neither the host nor the port");
    }
    const std::string inPath =
        vintalo::substitute("http://h/${v}", ArgumentSubstitution::Url, known);
    check(inPath.find_first_of("?# ") == std::string::npos,
          "a value in the path can end neither the path nor the URL");

    if (value.size() <= 256) {
        const std::string pattern =
            vintalo::substitute("n \\A${v}\\z", ArgumentSubstitution::Pattern, known).substr(2);
        try {
            const vintalo::BoundedRegex regex(pattern);
            check(regex.firstGroup(value) == value, "a value in a pattern matches itself");
            check(!regex.firstGroup(value + "x"), "and nothing longer");
        } catch (const vintalo::RegexError&) {
            check(false, "a value in a pattern always compiles and never backtracks far");
        }
    }

    if (!value.empty()) {
        const QStringList words = QProcess::splitCommand(QString::fromStdString(
            vintalo::substitute("w ${v} \"in ${v}\"", ArgumentSubstitution::Command, known)));
        const QString word = QString::fromStdString(value);
        check(words == QStringList({"w", word, "in " + word}),
              "a value stays one word of a command line, or within its quoted word");
    }

    check(!vintalo::jsonTextError("\"" + vintalo::jsonStringContent(value) + "\""),
          "any value is a JSON string once escaped");
    if (!vintalo::jsonTextError(text)) {
        check(!vintalo::jsonTextError(vintalo::substituteJson(text, known)),
              "values inside the strings of a JSON text leave it JSON");
    }
    if (xmlCanHold(value) && !vintalo::xmlTextError(text)) {
        check(!vintalo::xmlTextError(vintalo::substituteXml(text, known)),
              "values inside the text and attributes of well-formed XML leave it so");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t zero = input.find('\0');
    const std::string value(zero == std::string_view::npos ? "" : input.substr(0, zero));
    const std::string_view text = zero == std::string_view::npos ? input : input.substr(zero + 1);
    checkReferences(text);
    checkNothingKnown(text);
    checkValue(text, value);
    return 0;
}
