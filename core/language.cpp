#include "language.hpp"

#include "ini.hpp"
#include "settings.hpp"

#include <set>
#include <stdexcept>

std::string LangFileName;
std::string CurrentLanguage = "Default";
const char* const BadLanguageFileText = "Hib\xE1s a nyelvi f\xE1jl! - Bad language file!";

std::string LangKey(TextId id) {
    std::string key = std::to_string(id);
    if (key.size() < 5) key.insert(0, 5 - key.size(), '0');
    return key;
}

namespace {

std::string ReadText(const std::string& section, TextId id) {
    if (LangFileName.empty()) return {};
    return TIniFile(LangFileName).ReadString(section, LangKey(id), "");
}

std::string StandIn(TText id, bool english) {
    // The first language files' texts are the file's own word, an empty one included, and
    // so is the Qt locale, right only for the language it is written for. Of those, only
    // the edit and close texts are needed when the file is gone.
    const bool filesOwn = id <= TText::WeekWord || id == TText::QtLocale;
    const bool needed = id == TText::EditingCaption || id == TText::CloseQuestion || id == TText::EditCaption;
    return filesOwn && !needed ? std::string() : BuiltInWording(id, english);
}

} // namespace

std::string BuiltInText(TText id) { return StandIn(id, CurrentLanguage == "English"); }

std::string LangText(TText id) { return LangTextIn(CurrentLanguage, id); }

std::string LangTextIn(const std::string& language, TText id) {
    std::string text = ReadText(language, static_cast<TextId>(id));
    // A missing text of the first language files stays empty, as those files expect.
    return text.empty() && id > TText::WeekWord ? StandIn(id, language == "English") : text;
}

namespace {

// The numbers of the language list's entries, as LangText finds them ("00003", not "3").
std::set<TextId> ListEntries(const TIniFile& langFile) {
    constexpr TextId MaxEntries = 100000; // however the file is made, the scan ends
    std::set<TextId> entries;
    for (const std::string& key : langFile.ReadSection("Languages")) {
        if (key.empty() || key.size() > 6 || key.find_first_not_of("0123456789") != std::string::npos) continue;
        const TextId n = std::stoi(key);
        if (n < MaxEntries && LangKey(n) == key) entries.insert(n);
    }
    return entries;
}

} // namespace

TLanguageResult ResolveLanguage() {
    const TIniFile langFile(LangFileName);
    if (langFile.SectionExists(CurrentLanguage)) return TLanguageResult::Resolved;
    const std::set<TextId> entries = ListEntries(langFile);
    // The list ends at "-"; an empty or missing entry is tried (and saved) like any
    // other. Past the last entry the file holds, there is nothing more to find.
    for (TextId i = 0; !langFile.SectionExists(CurrentLanguage);) {
        if (entries.empty() || i > *entries.rbegin()) return TLanguageResult::BadLanguageFile;
        CurrentLanguage = "Languages";
        CurrentLanguage = ReadText(CurrentLanguage, i);
        if (CurrentLanguage == "-") return TLanguageResult::BadLanguageFile;
        SaveLanguage(CurrentLanguage);
        // Every missing entry up to the next one reads as this one did: skip to it.
        const auto next = entries.upper_bound(i);
        i = entries.contains(i) || next == entries.end() ? i + 1 : *next;
    }
    return TLanguageResult::Resolved;
}
