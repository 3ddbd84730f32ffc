// Any language file and any configured language: resolution ends, either with a
// section that exists or with the bad-file outcome.
#include "calendar.hpp"
#include "language.hpp"
#include "fuzz_util.hpp"
#include "ini.hpp"
#include "program_paths.hpp"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: configured language \0 language file bytes
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t nul = in.find('\0');
    if (nul == std::string_view::npos) return 0;
    SetProgramPaths(PathsBeside(ScratchDir()));
    std::remove(SettingsFileName().c_str());
    LangFileName = ScratchDir() + "/nyelv.ini";
    PutFile(LangFileName, std::string(in.substr(nul + 1)));
    CurrentLanguage = std::string(in.substr(0, nul));

    if (ResolveLanguage() == TLanguageResult::Resolved)
        FUZZ_CHECK(TIniFile(LangFileName).SectionExists(CurrentLanguage));
    return 0;
}
