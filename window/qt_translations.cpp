#include "qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

void UseQtTranslations(const QString& localeName) {
    // One translator at a time, owned by the application (so process-wide, as Qt's own
    // texts are); every refresh asks, and only a change of locale loads anything.
    static QPointer<QTranslator> installed;
    static QString installedName;
    if (localeName == installedName) return;
    delete installed; // which also takes it out of the application
    installedName = localeName;
    if (localeName.isEmpty()) return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(localeName), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        installed = translator;
    else
        delete translator;
}
