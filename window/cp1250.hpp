// The core keeps every text as Windows-1250 bytes; the window speaks QString.
// These two are the only crossing between them.
#pragma once

#include <QString>
#include <string>

QString FromAnsi(const std::string& bytes);
// One byte per character; a character the code page lacks becomes "?".
std::string ToAnsi(const QString& text);
