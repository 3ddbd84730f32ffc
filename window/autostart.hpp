// The XDG autostart entry that starts the program at login without its window:
// $XDG_CONFIG_HOME/autostart/hu.pelvanto.Pelvanto.desktop (~/.config/autostart/...).
#pragma once

#include <QString>

QString AutostartFile();
bool AutostartEnabled();
// The entry's Exec line for a program: "pelvanto --background" when the program is the
// pelvanto found on PATH, else its full path, quoted as desktop entries quote.
QString AutostartExec(const QString& program);
// Writes the entry for the program (synced and renamed into place) or removes it.
// Empty when done, else the reason it failed.
QString SetAutostart(bool on, const QString& program);
