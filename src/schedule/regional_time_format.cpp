#include "schedule/regional_time_format.h"

#include <QLocale>
#include <QString>

namespace vintalo {

namespace {

// The separator that follows the hour in the locale's short time format ("HH:mm" gives ":").
QString separatorAfterHour(const QString& format) {
    qsizetype i = 0;
    while (i < format.size() && format[i] != u'h' && format[i] != u'H') {
        ++i;
    }
    while (i < format.size() && (format[i] == u'h' || format[i] == u'H')) {
        ++i;
    }
    QString separator;
    while (i < format.size() && !format[i].isLetter() && format[i] != u'\'' &&
           !format[i].isSpace()) {
        separator += format[i++];
    }
    return separator;
}

}  // namespace

RegionalTimeFormat systemTimeFormat() {
    const QLocale locale = QLocale::system();
    RegionalTimeFormat format;
    const QString separator = separatorAfterHour(locale.timeFormat(QLocale::ShortFormat));
    if (!separator.isEmpty()) {
        format.timeSeparator = separator.toStdString();
    }
    if (!locale.decimalPoint().isEmpty()) {
        format.decimalSeparator = locale.decimalPoint().toStdString();
    }
    // A locale without a 12-hour clock has no designators; those never match.
    format.amDesignator = locale.amText().toStdString();
    format.pmDesignator = locale.pmText().toStdString();
    return format;
}

}  // namespace vintalo
