// Printing and saving the page as a PDF are a module of the program of their own,
// loaded the first time they are used: Qt Print Support, which they need, is then not
// loaded at every start of a window that is mostly only looked at.
#pragma once

#include "texts.hpp"

#include <QString>
#include <QStringList>

class QWidget;
struct TPrintedPage;
struct TPrintedYear;

// What the module offers: the pop-up menu's two print items, as print_menu.hpp has them.
struct TPrintModule {
    void (*PrintTimetable)(QWidget* owner, const TPrintedPage& page, const QString& pdfItemCaption);
    void (*SaveTimetablePdf)(QWidget* owner, const TPrintedPage& page, const QString& itemCaption);
    void (*PrintSchoolYear)(QWidget* owner, const TPrintedYear& year, const QString& pdfItemCaption);
    void (*SaveSchoolYearPdf)(QWidget* owner, const TPrintedYear& year, const QString& itemCaption);
};
// The program's own wording of its messages (cp1250.hpp), which the module's messages
// use: the language in use is the program's to know.
struct TProgramTexts {
    QString (*TextOrBuiltIn)(TText id);
    QString (*FillIn)(const QString& text, const QStringList& args);
};
// The module's one exported function, extern "C" const TPrintModule* (const TProgramTexts*).
// Its number changes whenever the tables above, TPrintedPage or TPrintedYear change shape, so that a
// module of another version is not found.
// The module defines it by this one name, so that the two cannot drift apart.
#define PELVANTO_PRINT_MODULE_ENTRY PelvantoPrintModule3
#define PELVANTO_NAME_TEXT(name) #name
#define PELVANTO_NAME_OF(name) PELVANTO_NAME_TEXT(name)
inline constexpr char PrintModuleEntry[] = PELVANTO_NAME_OF(PELVANTO_PRINT_MODULE_ENTRY);
inline constexpr char PrintModuleFile[] = "pelvanto-print.so";

// Loads the module from the program's folder (programDir, an absolute path): beside the
// program, or in ../PELVANTO_MODULE_DIR (../lib/<architecture>/pelvanto) as the system
// layout has it; never from the current folder or a search path. Once loaded it stays for the whole run. Throws an
// error worded as PrintUnavailable, with the system's reason, when it cannot be loaded.
const TPrintModule& LoadPrintModule(const QString& programDir);
// The module of the running program, loaded on the first call.
const TPrintModule& PrintModule();
