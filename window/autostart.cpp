/*
 * Turns the program's start at login on and off by writing or removing one desktop entry. No state
 * is kept here: the entry's existence is the setting, so AutostartEnabled just looks for the file
 * that SetAutostart writes. When switching on, AutostartExec picks the command, ExecArgument
 * escapes a full path, and the finished text replaces the file.
 */
#include "autostart.hpp"

#include "safe_file.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

QString AutostartFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/hu.pelvanto.Pelvanto.desktop");
}

bool AutostartEnabled() { return QFileInfo::exists(AutostartFile()); }

namespace {

bool Plain(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral("/._+-,").contains(c);
}

// An argument of an Exec key: quoted when it holds anything but plain characters, with
// the quoting's own escapes, then the escapes of a desktop entry's string value.
QString ExecArgument(const QString& argument) {
    QString arg;
    if (std::all_of(argument.begin(), argument.end(), Plain)) {
        arg = argument;
    } else {
        arg = QStringLiteral("\"");
        for (QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                arg += QLatin1Char('\\');
            arg += c;
        }
        arg += QLatin1Char('"');
    }
    // Comes after the quoting so that the quoting's own backslashes are doubled too: /opt/a$b
    // becomes "/opt/a\$b" and then "/opt/a\\$b". In the other order a reader of the entry would
    // undo one level too many.
    arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // An Exec key takes % as the start of a field code, so a literal one is doubled.
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return arg;
}

} // namespace

QString AutostartExec(const QString& program) {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pelvanto"));
    // Links are resolved on both sides, so a pelvanto on PATH that links to this program counts as
    // the same.
    const bool same = !onPath.isEmpty() && QFileInfo(onPath).canonicalFilePath() == QFileInfo(program).canonicalFilePath();
    return (same ? QStringLiteral("pelvanto") : ExecArgument(program)) + QStringLiteral(" --background");
}

QString SetAutostart(bool on, const QString& program) {
    const QString file = AutostartFile();
    if (!on) {
        // An entry that was not there in the first place counts as removed.
        if (QFile::remove(file) || !QFileInfo::exists(file)) return {};
        return QFile(file).errorString();
    }
    // A line break would end the Exec line and begin another key, and a name that changes on its
    // way through the file name encoding would point to some other file.
    if (program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r')) ||
        QFile::decodeName(QFile::encodeName(program)) != program)
        return QString::fromLocal8Bit(std::strerror(EINVAL));
    if (!QDir().mkpath(QFileInfo(file).path())) return QString::fromLocal8Bit(std::strerror(errno));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=HU Pelvanto\n"
                                         "Comment=Reminders before each lesson, and the timetable in the tray\n"
                                         "Exec=%1\n"
                                         "Icon=hu.pelvanto.Pelvanto\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(AutostartExec(program));
    try {
        SafeReplaceFile(QFile::encodeName(file).toStdString(), entry.toUtf8().toStdString());
    } catch (const EFileError& error) {
        return QString::fromLocal8Bit(error.SystemText.c_str());
    }
    return {};
}
