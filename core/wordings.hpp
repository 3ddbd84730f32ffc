// The program's own wordings of its texts, for language files written before a text
// existed and for what must be said when the language file cannot be read.
#pragma once

#include "texts.hpp"

#include <string>
#include <vector>

// The built-in wording of a text (Windows-1250), English or Hungarian; empty for texts
// without one.
std::string BuiltInWording(TText id, bool english);
// The text with %1 .. %9 replaced by the arguments, in one pass: an argument's own "%1"
// stays as it is.
std::string FillIn(const std::string& text, const std::vector<std::string>& args);
