/*
 * Builds the table rows for the HTTP keywords and the checks that run over each such line before
 * the script runs. The checks share state on CommandCheck. postvar counts form fields, and
 * httpjson and httpxml record their line number. httppost reads that state to warn about a body
 * that is given but not sent, then clears it so the next request is judged on its own lines.
 * httpheader, httpjson and httpxml lines are tested for a form that would stop the run, with
 * placeholderValue standing in for each reference. httpTarget turns the URL of httpget and
 * httppost into the "http HOST" or "https HOST" text that the rows attach through reaching.
 */
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "http/tls_policy.h"
#include "script/command_check.h"
#include "script/command_rows.h"
#include "script/header_argument.h"
#include "script/post_body.h"
#include "script/substitution.h"
#include "script/xml_check.h"
#include "text/json_text.h"
#include "text/xml_text.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

void checkHttpPin(CommandCheck& check, const std::string& argument) {
    // Two kinds of argument pass without a warning: an empty one, and one for which holdsValue is
    // true. Only a literal that isPinList rejects is warned about.
    if (!argument.empty() && !holdsValue(argument) && !isPinList(argument)) {
        check.warn("httppin " + inQuotes(argument) +
                   " is not in the form sha256//BASE64 (44 characters, "
                   "several separated by \";\"): every https request "
                   "after it will fail");
    }
}

void checkHttpGet(CommandCheck& check, const std::string& argument) {
    // httpget leaves the postvar count and the JSON and XML lines untouched, so they still count
    // toward the next httppost.
    check.checkUrl(argument);
}

void checkPostVar(CommandCheck& check, const std::string&) {
    // Only counts. Several postvar lines before one httppost add up, and checkHttpPost reads the
    // total and sets it back to zero.
    ++check.fields;
}

// The body of a POST is the JSON or the XML given last, else the form fields: a warning
// for what is given and not sent.
void checkHttpPost(CommandCheck& check, const std::string& argument) {
    const PostBody body = sentPostBody(check.jsonLine, check.xmlLine);
    // A Form body with no fields means nothing at all was given for this request.
    if (check.fields == 0 && body == PostBody::Form) {
        check.warn("httppost with no postvar before it");
    }
    // Both lines are nonzero only when both kinds of body were given since the previous httppost.
    if (check.jsonLine > 0 && check.xmlLine > 0) {
        check.warn(body == PostBody::Xml
                       ? "httppost sends the XML of httpxml on line " +
                             std::to_string(check.xmlLine) + ": the JSON of httpjson on line " +
                             std::to_string(check.jsonLine) + " is not sent"
                       : "httppost sends the JSON of httpjson on line " +
                             std::to_string(check.jsonLine) + ": the XML of httpxml on line " +
                             std::to_string(check.xmlLine) + " is not sent");
    }
    if (check.fields > 0 && body != PostBody::Form) {
        check.warn(body == PostBody::Json
                       ? "httppost sends the JSON of httpjson: the postvar fields "
                         "before it are not sent"
                       : "httppost sends the XML of httpxml: the postvar fields "
                         "before it are not sent");
    }
    // The reset comes after the warnings so each httppost judges only the lines between it and the
    // one before. Without it, one postvar would count toward every later post.
    check.fields = 0;
    check.jsonLine = 0;
    check.xmlLine = 0;
    // The URL is checked last, after the body state is cleared, whatever warnings came before.
    check.checkUrl(argument);
}

void checkHttpHeader(CommandCheck& check, const std::string& argument) {
    // An empty optional means the text has no NAME: VALUE form. A header that parses still goes
    // through isRefusedHeader by its name.
    const std::optional<HeaderArgument> header = readHeaderArgument(argument);
    if (!header) {
        check.warnOfValue("httpheader without NAME: VALUE: the run will stop here");
    } else if (isRefusedHeader(header->name)) {
        check.warnOfValue("httpheader " + header->name + " is refused: the run will stop here");
    }
}

void checkHttpJson(CommandCheck& check, const std::string& argument) {
    // Recorded before any early return, so a later httppost sees this body even when the JSON
    // draws a warning here.
    check.jsonLine = check.line;
    // The copy keeps the length of the argument, so the spans found in the argument blank the same
    // positions here. After blanking, only references outside string literals remain: in {"a":
    // ${x}} the ${x} stays visible, while "${x}" inside quotes is blanked away.
    std::string outside = argument;
    for (const JsonStringSpan& span : jsonStringSpans(argument)) {
        std::fill(outside.begin() + static_cast<std::ptrdiff_t>(span.begin),
                  outside.begin() + static_cast<std::ptrdiff_t>(span.end), ' ');
    }
    if (!findReferences(outside).empty()) {
        check.warnOfValue(
            "httpjson holds a ${...} outside quotes: it stays as written and "
            "breaks the JSON; write \"${...}\"");
        return;
    }
    // Each reference becomes placeholderValue, so the JSON grammar can be tested without the
    // values known only at run time.
    const std::string body = substituteJson(argument, placeholderValue);
    if (const std::optional<std::string> error = jsonTextError(body)) {
        check.warnOfValue("httpjson is no JSON (" + *error + "): the run will stop here");
    }
}

void checkHttpXml(CommandCheck& check, const std::string& argument) {
    // Recorded first for the same reason as in checkHttpJson: httppost must see this body even
    // when it draws a warning.
    check.xmlLine = check.line;
    std::string outside = argument;
    // Here the blanked spans are text and attribute values, the only places where a substituted
    // value keeps the XML well formed.
    for (const XmlValueSpan& span : xmlValueSpans(argument)) {
        std::fill(outside.begin() + static_cast<std::ptrdiff_t>(span.begin),
                  outside.begin() + static_cast<std::ptrdiff_t>(span.end), ' ');
    }
    if (!findReferences(outside).empty()) {
        check.warnOfValue(
            "httpxml holds a ${...} outside text and attribute values: it stays as "
            "written and breaks the XML");
        return;
    }
    // Substitution is done the XML way (substituteXml) before xmlTextError checks that the text is
    // well formed.
    const std::string body = substituteXml(argument, placeholderValue);
    if (const std::optional<std::string> error = xmlTextError(body)) {
        check.warnOfValue("httpxml is no well-formed XML (" + *error + "): the run will stop here");
    }
}

// "http HOST" of an http or https URL; the user information and the path stay out.
std::string httpTarget(const std::string& url) {
    const std::size_t scheme = url.find("://");
    std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The last '@' is used, so user information that itself holds an '@' is dropped whole.
    const std::size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        rest = rest.substr(at + 1);
    }
    // A URL without a scheme is relative to the previous request: no new host.
    if (scheme == std::string::npos || rest.empty()) {
        return {};
    }
    // Only the all-lowercase and all-uppercase https schemes give "https "; any other scheme text
    // gives "http ".
    const bool https = url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0;
    return (https ? "https " : "http ") + rest;
}

}  // namespace

// Each row is a KeywordFacts whose builder calls attach the pre-run check, the capture source of
// the answer and the target function. keywordTable gathers these rows together with those of the
// other families.
std::vector<KeywordFacts> httpRows() {
    return {
        {Keyword::HttpUser, "httpuser ", false, G::Http, M::Secrets},
        {Keyword::HttpPass, "httppass ", false, G::Http, M::Whole},
        KeywordFacts{Keyword::HttpPin, "httppin ", false, G::Http, M::Secrets}.checkedBy(
            checkHttpPin),
        KeywordFacts{Keyword::HttpGet, "httpget ", true, G::Http, M::Secrets, S::Url}
            .answering(CaptureSource::Http)
            .checkedBy(checkHttpGet)
            .reaching(httpTarget),
        KeywordFacts{Keyword::PostVar, "postvar ", true, G::Http, M::FormField, S::FormField}
            .checkedBy(checkPostVar),
        KeywordFacts{Keyword::HttpPost, "httppost ", true, G::Http, M::Secrets, S::Url}
            .answering(CaptureSource::Http)
            .checkedBy(checkHttpPost)
            .reaching(httpTarget),
        KeywordFacts{Keyword::HttpHeader, "httpheader ", true, G::Http, M::HeaderValue}.checkedBy(
            checkHttpHeader),
        KeywordFacts{Keyword::HttpJson, "httpjson ", true, G::Http, M::JsonMembers, S::Json}
            .checkedBy(checkHttpJson),
        KeywordFacts{Keyword::HttpXml, "httpxml ", true, G::Http, M::XmlValues, S::Xml}.checkedBy(
            checkHttpXml),
    };
}

}  // namespace vintalo
