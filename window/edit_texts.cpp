/*
 * Picks the Hungarian or the English wording of two grid texts by the language in use at each
 * call.
 */
#include "edit_texts.hpp"

#include "calendar_lang.hpp"

namespace {

// Compared by exact name: any other language gets the Hungarian text.
bool English() { return CurrentLanguage == "English"; }

} // namespace

// The first arg fills %1 and the second %2, so 3 and 1 report three texts cut and one left out.
// The 20 is written into both wordings and does not follow a changed length limit.
QString PasteReportText(int cutTexts, int droppedTexts) {
    return (English() ? QStringLiteral("Paste: %1 text(s) cut to 20 characters, %2 text(s) left out because they did "
                                       "not fit in the timetable.")
                      : QStringLiteral("Beillesztés: %1 szöveg 20 karakterre rövidült, %2 szöveg kimaradt, mert nem "
                                       "fért el az órarendben."))
        .arg(cutTexts)
        .arg(droppedTexts);
}

// Both wordings list the same keys by hand, so a changed key must be changed in each.
QString GridKeysText() {
    return English() ? QStringLiteral("Ctrl+C or Ctrl+Insert copies the selected cells. In edit mode Ctrl+V or "
                                      "Shift+Insert pastes, Delete clears the selected cells, Ctrl+X cuts them, "
                                      "Ctrl+Z undoes, Ctrl+Shift+Z or Ctrl+Y redoes. Ctrl+Shift and an arrow key "
                                      "move the row or column of the current cell.")
                     : QStringLiteral("Ctrl+C vagy Ctrl+Insert: a kijelölt cellák másolása. Szerkesztéskor Ctrl+V "
                                      "vagy Shift+Insert: beillesztés, Delete: a kijelölt cellák törlése, Ctrl+X: "
                                      "kivágás, Ctrl+Z: visszavonás, Ctrl+Shift+Z vagy Ctrl+Y: mégis. Ctrl+Shift és "
                                      "egy nyíl: az aktuális cella sorának vagy oszlopának áthelyezése.");
}
