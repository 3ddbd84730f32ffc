#include "module_loader.hpp"

#include "trusted_file.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

void* ModuleEntry(const QString& programDir, const char* file, const char* entry, TText unavailable) {
    const auto fail = [unavailable](const QString& reason) {
        throw EWordedError(unavailable, {reason.toLocal8Bit().toStdString()});
    };
    const QString name = QLatin1String(file);
    const QString beside = QDir::cleanPath(programDir + QLatin1Char('/') + name);
    if (!QDir::isAbsolutePath(programDir)) fail(beside + QStringLiteral(": not an absolute path"));
    const QString system = QDir::cleanPath(programDir + QStringLiteral("/../" PELVANTO_MODULE_DIR "/") + name);
    const QString path = QFileInfo::exists(system) && !QFileInfo::exists(beside) ? system : beside;
    // Loaded code runs as the user: a module that someone else could have put or
    // replaced there is refused as a missing one is.
    if (QFileInfo::exists(path)) {
        const std::string why = WhyUntrusted(QFile::encodeName(path).toStdString());
        if (!why.empty()) fail(QString::fromLocal8Bit(why.c_str()));
    }
    // Every symbol is bound now, so that a module that does not fit this system fails here,
    // with its reason in the box, instead of ending the program at its first use.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) fail(QString::fromLocal8Bit(dlerror()));
    void* found = dlsym(handle, entry);
    if (!found) {
        const QString reason = QString::fromLocal8Bit(dlerror());
        dlclose(handle);
        fail(reason);
    }
    return found;
}
