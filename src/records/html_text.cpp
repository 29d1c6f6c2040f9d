#include "records/html_text.h"

#include <QByteArray>
#include <QString>

namespace vintalo {

std::string htmlText(std::string_view text) {
    // Decoding replaces every byte that is no UTF-8 with U+FFFD.
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString escaped;
    escaped.reserve(decoded.size());
    for (const QChar c : decoded) {
        switch (c.unicode()) {
            case '&':
                escaped += QLatin1String("&amp;");
                break;
            case '<':
                escaped += QLatin1String("&lt;");
                break;
            case '>':
                escaped += QLatin1String("&gt;");
                break;
            case '"':
                escaped += QLatin1String("&quot;");
                break;
            case '\'':
                escaped += QLatin1String("&#39;");
                break;
            case '\t':
            case '\n':
                escaped += c;
                break;
            default:
                escaped += c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF
                               ? QChar(QChar::ReplacementCharacter)
                               : c;
        }
    }
    const QByteArray bytes = escaped.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace vintalo
