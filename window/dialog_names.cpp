/*
 * Turns menu captions into dialog titles, and titles into file paths in a folder that exists.
 */
#include "dialog_names.hpp"

#include <QDir>
#include <QStandardPaths>

QString DialogTitle(QString itemCaption) {
    while (itemCaption.endsWith(QLatin1Char('.'))) itemCaption.chop(1);
    return itemCaption;
}

QString DocumentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The empty path is tested first, because QDir takes it as the current folder, which would
    // pass as existing.
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

QString SuggestedFile(const QString& title, const QString& suffix) {
    QString name = title;
    // "2026/27" becomes "2026-27", one file name and not a folder with a file in it.
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    if (name.trimmed().isEmpty()) name = QStringLiteral("Pelvanto");
    return QDir(DocumentsFolder()).filePath(name + QLatin1Char('.') + suffix);
}
