// Qt's own texts (the standard buttons, the file and print dialogs) in the window's
// language, from the translations that come with Qt.
#pragma once

#include "calendar_lang.hpp"

#include <QString>

// The language text that names a language's locale for Qt ("hu_HU"); a language
// without it keeps Qt's built-in English.
constexpr TextId QtLocaleText = 27;

// Installs Qt's translation for the locale, replacing the one installed before; an
// empty name, or one that Qt has no translation for, leaves Qt's English.
void UseQtTranslations(const QString& localeName);
