// The program's own wordings of its texts, for language files written before a text
// existed and for what must be said when the language file cannot be read. They are
// made from the language file the program ships (data/nyelv.ini) when it is built.
#pragma once

#include "texts.hpp"

#include <string>
#include <vector>

// The shipped wording of a text (Windows-1250), English or Hungarian; empty for a number
// the shipped file lacks. Which texts stand in for a language file's is BuiltInText's.
std::string BuiltInWording(TText id, bool english);
// The text with %1 .. %9 replaced by the arguments, in one pass: an argument's own "%1"
// stays as it is.
std::string FillIn(const std::string& text, const std::vector<std::string>& args);
