#include "print/print_module.hpp"

#include "cp1250.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

[[noreturn]] void Fail(const QString& reason) {
    throw EWordedError(TText::PrintUnavailable, {reason.toLocal8Bit().toStdString()});
}

} // namespace

const TPrintModule& LoadPrintModule(const QString& programDir) {
    const QString file = QLatin1String(PrintModuleFile);
    const QString beside = QDir::cleanPath(programDir + QLatin1Char('/') + file);
    if (!QDir::isAbsolutePath(programDir)) Fail(beside + QStringLiteral(": not an absolute path"));
    const QString system = QDir::cleanPath(programDir + QStringLiteral("/../" PELVANTO_MODULE_DIR "/") + file);
    const QString path = QFileInfo::exists(system) && !QFileInfo::exists(beside) ? system : beside;
    // Every symbol is bound now, so that a module that does not fit this system fails here,
    // with its reason in the box, instead of ending the program at its first use.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) Fail(QString::fromLocal8Bit(dlerror()));
    using TEntry = const TPrintModule* (*)(const TProgramTexts*);
    const auto entry = reinterpret_cast<TEntry>(dlsym(handle, PrintModuleEntry));
    if (!entry) {
        const QString reason = QString::fromLocal8Bit(dlerror());
        dlclose(handle);
        Fail(reason);
    }
    static const TProgramTexts texts{TextOrBuiltIn, FillIn};
    return *entry(&texts);
}

const TPrintModule& PrintModule() {
    static const TPrintModule* loaded = nullptr;
    if (!loaded) loaded = &LoadPrintModule(QCoreApplication::applicationDirPath());
    return *loaded;
}
