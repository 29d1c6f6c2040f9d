#pragma once

#include <QLocale>
#include <QString>

namespace vintalo {

// The texts of the windows are written in Portuguese; a translation built into the program
// replaces them for a user whose languages include one that has it (English). Every other
// language keeps Portuguese, whose own file adds only the plural forms. Installing again
// replaces the translation before. Returns the language installed, "en" or "pt" (empty
// when none could be).
QString installTranslation(const QLocale& locale);

}  // namespace vintalo
