// The bare start-up floor: the least a Qt Widgets program does to show one empty window
// of the main window's size. Pelvanto's start-up is also measured against it.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pelvanto floor"));
    window.setFixedSize(681, 321);
    window.show();
    return application.exec();
}
