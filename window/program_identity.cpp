#include "program_identity.hpp"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

void SetProgramIdentity() {
    // The task bar's name; unlike a display name, Qt does not add it to the window title.
    // X11 window managers see it as the window's class, which the desktop entry's
    // StartupWMClass names.
    QApplication::setApplicationName(QStringLiteral("HU Pelvanto"));
    // Wayland shells find the window's desktop entry, and so its icon, by this name.
    QApplication::setDesktopFileName(QStringLiteral("hu.pelvanto.Pelvanto"));
    // Read as PNG, and only so: otherwise Qt loads each of its image format plugins to
    // ask whether the file is theirs.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImageReader png(QStringLiteral(":/icons/pelvanto-%1.png").arg(size), "png");
        png.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(png.read()));
    }
    QApplication::setWindowIcon(icon);
}
