#include "main_form.hpp"
#include "message_boxes.hpp"
#include "program_paths.hpp"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Ends at once, writing nothing more: the window's answer to a bad language file.
void EndProcess(int exitStatus) {
    std::fflush(nullptr);
    std::_Exit(exitStatus);
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Qt aborts with a long message when it finds no display; say it plainly instead.
bool HasDisplay() {
    if (Set("QT_QPA_PLATFORM") && std::strncmp(std::getenv("QT_QPA_PLATFORM"), "xcb", 3) != 0) return true;
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[]) {
    if (!HasDisplay()) {
        std::fputs("pelvanto: this program needs a graphical display, and none was found "
                   "(DISPLAY and WAYLAND_DISPLAY are not set).\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // The task bar's name; unlike a display name, Qt does not add it to the window title.
    QApplication::setApplicationName(QStringLiteral("HU Pelvanto"));
    // Wayland shells find the window's desktop entry, and so its icon, by this name.
    QApplication::setDesktopFileName(QStringLiteral("hu.pelvanto.Pelvanto"));
    const std::string programDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const TProgramPaths paths = ChooseProgramPaths(programDir, SystemEnvironment);
    MakeUserFolders(paths);
    SetProgramPaths(paths);

    TQtMessageBoxes messages;
    TForm1 form(messages, EndProcess);
    messages.SetOwner(&form);
    form.show();
    return application.exec();
}
