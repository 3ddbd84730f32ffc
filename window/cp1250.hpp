// The core keeps every text as Windows-1250 bytes; the window speaks QString.
// These are the only crossing between them.
#pragma once

#include "calendar_lang.hpp"

#include <QString>
#include <string>

QString FromAnsi(const std::string& bytes);
// One byte per character; a character the code page lacks becomes "?".
std::string ToAnsi(const QString& text);
// A language text in the language in use, as the window shows it.
QString Text(TText id);
