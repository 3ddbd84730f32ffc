#include "fetch_module.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

[[noreturn]] void Fail(const QString& reason) {
    throw EWordedError(TText::FetchUnavailable, {reason.toLocal8Bit().toStdString()});
}

} // namespace

const TFetchModule& LoadFetchModule(const QString& programDir) {
    const QString file = QLatin1String(FetchModuleFile);
    const QString beside = QDir::cleanPath(programDir + QLatin1Char('/') + file);
    if (!QDir::isAbsolutePath(programDir)) Fail(beside + QStringLiteral(": not an absolute path"));
    const QString system = QDir::cleanPath(programDir + QStringLiteral("/../" PELVANTO_MODULE_DIR "/") + file);
    const QString path = QFileInfo::exists(system) && !QFileInfo::exists(beside) ? system : beside;
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) Fail(QString::fromLocal8Bit(dlerror()));
    using TEntry = const TFetchModule* (*)();
    const auto entry = reinterpret_cast<TEntry>(dlsym(handle, FetchModuleEntry));
    if (!entry) {
        const QString reason = QString::fromLocal8Bit(dlerror());
        dlclose(handle);
        Fail(reason);
    }
    return *entry();
}

const TFetchModule& FetchModule() {
    static const TFetchModule* loaded = nullptr;
    if (!loaded) loaded = &LoadFetchModule(QCoreApplication::applicationDirPath());
    return *loaded;
}
