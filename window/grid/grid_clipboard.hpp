// Blocks of cell texts as spreadsheets put them on the clipboard and take them off:
// rows as lines, cells separated by tabs, and a cell that holds a tab, a line break or
// a leading quotation mark written in quotes with its quotation marks doubled.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

using TTextBlock = QList<QStringList>; // rows of cells

// Every row ends with a line break, so that a last row of empty cells survives.
QString WriteTabText(const TTextBlock& rows);
QString WriteHtmlTable(const TTextBlock& rows);
// Reads what WriteTabText and the spreadsheets write; one line break at the very end is
// that of the last row. A quotation mark that is never closed is read as a character.
// An empty text is no block at all.
TTextBlock ReadTabText(const QString& text);

// A lesson text as the data file will hold it: its first 20 characters, and a
// character that Windows-1250 lacks as "?".
struct TStoredText {
    QString Text;
    bool Cut = false;  // it was longer
    bool Lost = false; // a character of those kept became "?"
};
TStoredText AsStored(const QString& text);
