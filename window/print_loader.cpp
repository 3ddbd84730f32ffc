/*
 * Resolves the print module's exported entry from the program's folder, calls it for the module's
 * table, and keeps the first table obtained for the later calls.
 */
#include "print/print_module.hpp"

#include "cp1250.hpp"
#include "module_loader.hpp"

#include <QCoreApplication>

const TPrintModule& LoadPrintModule(const QString& programDir) {
    using TEntry = const TPrintModule* (*)(const TProgramTexts*);
    const auto entry = reinterpret_cast<TEntry>(
        ModuleEntry(programDir, PrintModuleFile, PrintModuleEntry, TText::PrintUnavailable));
    static const TProgramTexts texts{TextOrBuiltIn, FillIn};
    return *entry(&texts);
}

const TPrintModule& PrintModule() {
    static const TPrintModule* loaded = nullptr; // a library is loaded once per process
    // A load that throws leaves loaded null, so the next call tries again.
    if (!loaded) loaded = &LoadPrintModule(QCoreApplication::applicationDirPath());
    return *loaded;
}
