// The core keeps every text as Windows-1250 bytes; the window speaks QString.
// These are the only crossing between them.
#pragma once

#include "calendar.hpp"
#include "language.hpp"

#include <QString>
#include <QStringList>
#include <exception>
#include <string>
#include <utility>
#include <vector>

QString FromAnsi(const std::string& bytes);
// One byte per character; a character the code page lacks becomes "?", except that the
// Latin-1 look-alikes of \u0151 \u0171 \u0150 \u0170 become those letters.
std::string ToAnsi(const QString& text);
// Whether some character of the text has no byte in Windows-1250, and would be kept as "?".
bool LosesCharacters(const QString& text);
// A language text in the language in use, as the window shows it.
QString Text(TText id);
// As Text, but when the language file cannot be read, the built-in wording: what tells
// of a failure must not fail itself.
QString TextOrBuiltIn(TText id);
// The text with %1 .. %9 replaced by the arguments, in one pass.
QString FillIn(const QString& text, const QStringList& args);
// What the user is told of a failure: a worded one in the language in use, any other
// by its own text.
QString ErrorText(const std::exception& error);
// The text and arguments of a failure the program words (a file's, or an EWordedError),
// to be worded again later; TText{} and no arguments for any other.
std::pair<TText, std::vector<std::string>> TextOfError(const std::exception& error);
// A text with its arguments, in the system's encoding, worded in the language in use.
QString WordedText(TText text, const std::vector<std::string>& args);
