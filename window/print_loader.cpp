#include "print_module.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString& reason) {
    throw std::runtime_error(QStringLiteral("Printing is not available: %1").arg(reason).toLocal8Bit().toStdString());
}

} // namespace

const TPrintModule& LoadPrintModule(const QString& programDir) {
    if (!QDir::isAbsolutePath(programDir)) Fail(QStringLiteral("the program's folder is not known"));
    const QString file = QLatin1String(PrintModuleFile);
    const QString beside = QDir::cleanPath(programDir + QLatin1Char('/') + file);
    const QString system = QDir::cleanPath(programDir + QStringLiteral("/../lib/pelvanto/") + file);
    const QString path = QFileInfo::exists(system) && !QFileInfo::exists(beside) ? system : beside;
    // Every symbol is bound now, so that a module that does not fit this system fails here,
    // with its reason in the box, instead of ending the program at its first use.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) Fail(QString::fromLocal8Bit(dlerror()));
    using TEntry = const TPrintModule* (*)();
    const auto entry = reinterpret_cast<TEntry>(dlsym(handle, PrintModuleEntry));
    const TPrintModule* module = entry ? entry() : nullptr;
    if (!module || module->Version != PrintModuleVersion || !module->PrintTimetable || !module->SaveTimetablePdf) {
        dlclose(handle);
        Fail(QStringLiteral("%1 does not belong to this version of the program").arg(QDir::toNativeSeparators(path)));
    }
    return *module;
}

const TPrintModule& PrintModule() {
    static const TPrintModule* loaded = nullptr;
    if (!loaded) loaded = &LoadPrintModule(QCoreApplication::applicationDirPath());
    return *loaded;
}
