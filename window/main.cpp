#include "main_form.hpp"
#include "message_boxes.hpp"
#include "program_identity.hpp"
#include "program_paths.hpp"
#include "session_end.hpp"
#include "single_instance.hpp"
#include "start_up.hpp"
#include "tray.hpp"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <functional>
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

const char* const Usage = "Usage: pelvanto [--help | --version | --background]\n"
                          "Shows the school timetable of this week, \"A\" or \"B\", in a window.\n"
                          "\n"
                          "  --background  start with the tray icon and the reminders only; the\n"
                          "                window opens from the tray or when pelvanto is started again\n"
                          "  --help        print this help and exit\n"
                          "  --version     print the version and exit\n"
                          "\n"
                          "Other arguments are ignored. The manual page pelvanto(1) says where the\n"
                          "settings, the timetable and the language file are kept.\n";

// --help and --version answer without a display; the first of them given counts.
bool AnswerCommandLine(int argc, char* argv[]) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("pelvanto " PELVANTO_VERSION);
            return true;
        }
    }
    return false;
}

bool Given(int argc, char* argv[], const char* option) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

} // namespace

namespace {

// Calls then once, just after the widget's first paint.
class TAfterFirstPaint : public QObject {
public:
    TAfterFirstPaint(QWidget* widget, std::function<void()> then) : QObject(widget), Then(std::move(then)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                Then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> Then;
};

void AfterFirstPaint(QWidget* widget, std::function<void()> then) { new TAfterFirstPaint(widget, std::move(then)); }

} // namespace

int main(int argc, char* argv[]) {
    if (AnswerCommandLine(argc, argv)) return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    if (!HasDisplay()) {
        std::fputs("pelvanto: this program needs a graphical display, and none was found "
                   "(DISPLAY and WAYLAND_DISPLAY are not set).\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    SetProgramIdentity();
    TQtMessageBoxes messages;
    const std::string programDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    if (!SetUpProgramPaths(programDir, SystemEnvironment, messages)) return 1;

    const bool background = Given(argc, argv, "--background");
    // A normal start looks for a background program only through the mark it leaves, so
    // that most starts never connect to the session bus.
    if (!background && BackgroundProgramRuns() && TSingleInstance::ActivateHolder()) return 0;
    TSingleInstance instance;
    if (background) {
        if (instance.Claim() == TSingleInstance::TClaim::HeldByAnother)
            return TSingleInstance::ActivateHolder() ? 0 : 1;
        MarkBackgroundProgram();
        application.setQuitOnLastWindowClosed(false);
    }

    TForm1 form(messages, EndProcess, SystemNow);
    messages.SetOwner(&form);
    const TSessionWatch watch(form);
    if (background) {
        QObject::connect(&instance, &TSingleInstance::ActivationRequested, &form,
                         [&form](const QString& token) { ShowAndRaise(&form, token); });
        form.UseTray();
    } else {
        form.show();
        // The tray icon (and the tray's own look for a host on the bus) comes once the
        // window has been painted, so that the timetable shows as soon as it can.
        AfterFirstPaint(&form, [&form] { form.UseTray(); });
    }
    const int status = application.exec();
    if (background) UnmarkBackgroundProgram();
    return status;
}
