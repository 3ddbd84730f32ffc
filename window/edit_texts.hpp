// Texts of the grid's block editing that the language file does not hold yet. Each is
// here in Hungarian and in English, the languages the program offers; the English one
// is shown when English is the language in use.
#pragma once

#include <QString>

// After a paste: how many texts were cut to the stored length and how many fell outside the grid.
QString PasteReportText(int cutTexts, int droppedTexts);
// The grid's keys, for screen readers.
QString GridKeysText();
