// A program as the single-instance rule makes it start: the first one holds the bus name
// and, when asked, shows its one window; any later one hands over and ends. It reports
// each step on its output for the test that starts it.
#include "single_instance.hpp"
#include "tray.hpp"

#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TSingleInstance instance;
    switch (instance.Claim()) {
    case TSingleInstance::TClaim::NoBus:
        std::puts("no bus");
        return 3;
    case TSingleInstance::TClaim::HeldByAnother: {
        const bool answered = TSingleInstance::ActivateHolder();
        std::puts(answered ? "handed over" : "no answer");
        return answered ? 0 : 2;
    }
    case TSingleInstance::TClaim::Owned:
        break;
    }
    QWidget window; // started in the background: not shown until asked
    int asked = 0;
    QObject::connect(&instance, &TSingleInstance::ActivationRequested, [&](const QString& token) {
        ShowAndRaise(&window, token);
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible() ? 1 : 0;
        std::printf("asked %d, windows shown %d, token %s\n", ++asked, shown, qPrintable(token));
        std::fflush(stdout);
    });
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}
