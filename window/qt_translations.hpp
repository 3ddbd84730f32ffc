// Qt's own texts (the standard buttons, the file and print dialogs) in the window's
// language, from the translations that come with Qt.
#pragma once

#include <QString>

// Installs Qt's translation for the locale, replacing the one installed before; an
// empty name, or one that Qt has no translation for, leaves Qt's English.
void UseQtTranslations(const QString& localeName);
