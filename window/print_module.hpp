// Printing and saving the page as a PDF are a module of the program of their own,
// loaded the first time they are used: Qt Print Support, which they need, is then not
// loaded at every start of a window that is mostly only looked at.
#pragma once

#include <QString>

class QWidget;
struct TPrintedPage;

// What the module offers: the pop-up menu's two print items, as print_menu.hpp has them.
struct TPrintModule {
    int Version; // PrintModuleVersion of the module's own build
    void (*PrintTimetable)(QWidget* owner, const TPrintedPage& page, const QString& pdfItemCaption);
    void (*SaveTimetablePdf)(QWidget* owner, const TPrintedPage& page, const QString& itemCaption);
};
// Raised whenever the table above or TPrintedPage changes shape.
inline constexpr int PrintModuleVersion = 1;
// The module's one exported function: extern "C" const TPrintModule* PelvantoPrintModule().
inline constexpr char PrintModuleEntry[] = "PelvantoPrintModule";
inline constexpr char PrintModuleFile[] = "pelvanto-print.so";

// Loads the module from the program's folder (programDir, an absolute path): beside the
// program, or in ../lib/pelvanto as the system layout has it; never from the current
// folder or a search path. Once loaded it stays for the whole run. Throws
// std::runtime_error saying what is missing when it cannot be loaded.
const TPrintModule& LoadPrintModule(const QString& programDir);
// The module of the running program, loaded on the first call.
const TPrintModule& PrintModule();
