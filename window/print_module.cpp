// The print module's entry: everything else in it is print_menu and print_page.
#include "print_module.hpp"

#include "print_menu.hpp"

extern "C" __attribute__((visibility("default"))) const TPrintModule* PelvantoPrintModule() {
    static const TPrintModule module{PrintModuleVersion, PrintTimetable, SaveTimetablePdf};
    return &module;
}
