// The language file's texts: the language in use, and each text by its number.
#pragma once

#include "texts.hpp"
#include "wordings.hpp"

#include <string>

extern std::string LangFileName;    // empty until the first refresh sets it
extern std::string CurrentLanguage; // "Default" until the settings are read

std::string LangKey(TextId id); // "00013" for 13
// The text in the language in use; empty when missing, or while LangFileName is empty.
// A text that language files written before it existed lack has a built-in wording,
// English when the language in use is "English", else Hungarian.
std::string LangText(TText id);
// As LangText, in the language file's section of that name ("Magyar", "English").
std::string LangTextIn(const std::string& language, TText id);
// The built-in wording of a text in the language in use, for when the language file
// cannot give it; empty for texts without one.
std::string BuiltInText(TText id);

enum class TLanguageResult { Resolved, BadLanguageFile };
// Leaves in CurrentLanguage a section that exists, saving each name tried.
TLanguageResult ResolveLanguage();
// "Hibás a nyelvi fájl! - Bad language file!" in Windows-1250.
extern const char* const BadLanguageFileText;
