/*
 * Loads the fetch module's library, calls its entry function and caches the result for the
 * process.
 */
#include "fetch_module.hpp"

#include "module_loader.hpp"

#include <QCoreApplication>

const TFetchModule& LoadFetchModule(const QString& programDir) {
    using TEntry = const TFetchModule* (*)();
    return *reinterpret_cast<TEntry>(ModuleEntry(programDir, FetchModuleFile, FetchModuleEntry, TText::FetchUnavailable))();
}

const TFetchModule& FetchModule() {
    static const TFetchModule* loaded = nullptr; // a library is loaded once per process
    // A load that throws leaves loaded null, so the next call tries again.
    if (!loaded) loaded = &LoadFetchModule(QCoreApplication::applicationDirPath());
    return *loaded;
}
