/*
 * Reads the whole text through Qt's stream reader and turns the reader's error, if any, into a
 * message that says where reading stopped.
 */
#include "script/xml_check.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace vintalo {

std::optional<std::string> xmlTextError(std::string_view text) {
    QXmlStreamReader reader(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    // Qt's atEnd also turns true once an error occurs, so the loop ends at the first error.
    while (!reader.atEnd()) {
        reader.readNext();
    }
    if (!reader.hasError()) {
        return std::nullopt;
    }
    return reader.errorString().toStdString() + " (line " + std::to_string(reader.lineNumber()) +
           ", column " + std::to_string(reader.columnNumber()) + ")";
}

}  // namespace vintalo
