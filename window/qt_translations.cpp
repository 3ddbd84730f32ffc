#include "qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

void UseQtTranslations(const QString& localeName) {
    // One translator for the whole run; each refresh asks again, and loads only a change.
    static std::unique_ptr<QTranslator> installed;
    static QString installedName;
    if (localeName == installedName) return;
    if (installed) QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    installedName = localeName;
    if (localeName.isEmpty()) return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(localeName), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        installed = std::move(translator);
}
