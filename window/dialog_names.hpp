// What the menu's dialogs are called, and the files they suggest.
#pragma once

#include <QString>

// A menu item's caption as a dialog's title: without its closing dots.
QString DialogTitle(QString itemCaption);
// The user's documents folder, or the home folder when there is none: a file dialog
// never opens on a folder that is not there.
QString DocumentsFolder();
// "<title>.<suffix>" in the user's documents folder (the home folder when there is
// none); a slash in the title becomes a dash, and an empty title "Pelvanto".
QString SuggestedFile(const QString& title, const QString& suffix);
