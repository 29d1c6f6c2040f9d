#include "gui/translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace vintalo {

QString installTranslation(const QLocale& locale) {
    // One for the program's life: the application holds it by pointer.
    static QTranslator translator;
    QCoreApplication::removeTranslator(&translator);
    // Built into the program as :/i18n/vintalo_LANG.qm.
    const bool loaded = translator.load(locale, QStringLiteral("vintalo"), QStringLiteral("_"),
                                        QStringLiteral(":/i18n")) ||
                        translator.load(QStringLiteral(":/i18n/vintalo_pt.qm"));
    if (!loaded || !QCoreApplication::installTranslator(&translator)) {
        return {};
    }
    return translator.language().section(QLatin1Char('_'), 0, 0);
}

}  // namespace vintalo
