// The print module's entry. Everything else in it is print_menu and print_page, whose
// messages are worded by the program that loaded the module.
#include "print_module.hpp"

#include "cp1250.hpp"
#include "print_menu.hpp"

namespace {

TProgramTexts Program{};

} // namespace

QString TextOrBuiltIn(TText id) { return Program.TextOrBuiltIn(id); }
QString FillIn(const QString& text, const QStringList& args) { return Program.FillIn(text, args); }

extern "C" __attribute__((visibility("default"))) const TPrintModule* PELVANTO_PRINT_MODULE_ENTRY(const TProgramTexts* texts) {
    Program = *texts;
    static const TPrintModule module{PrintTimetable, SaveTimetablePdf, PrintSchoolYear, SaveSchoolYearPdf};
    return &module;
}
