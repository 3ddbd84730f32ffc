// The fair start-up floor: a Qt window that shows what pelvanto's window shows (its
// labels, buttons and an editable grid of 35 filled cells, in the same font families,
// sizes and colours, with the edit-mode controls built and hidden, and the same window
// icon) but reads no file and has no logic. What pelvanto's start costs beyond this window is the program's own.
#include "fancy_button.hpp"
#include "looks.hpp"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

namespace {

template <class T> T* Placed(T* widget, int left, int top, int width, int height, const QFont& font) {
    widget->setGeometry(left, top, width, height);
    widget->setFont(font);
    SetColours(widget, Olive);
    return widget;
}

const char* const Lessons[] = {"Matematika", "Magyar nyelv", "Történelem",  "Fizika",        "Kémia",
                               "Biológia",   "Angol nyelv",  "Testnevelés", "Földrajz",      "Informatika",
                               "Ének-zene",  "Rajz",         "Irodalom",    "Osztályfőnöki", "Társadalomismeret 11"};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/pelvanto-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Órarend - Szerda - Páratlan/A hét (c) Pelvanto text floor"));
    window.setFixedSize(681, 321);
    const QFont windowFont = MakeFont(SansSerif, 11, false);
    window.setFont(windowFont);
    SetColours(&window, Olive);

    // Labels sized to their captions, as the program's are.
    auto label = [&](const QString& caption, int left, int top, const QFont& font) {
        auto* result = new QLabel(caption, &window);
        result->setFont(font);
        SetColours(result, Olive);
        result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        result->move(left, top);
        result->adjustSize();
        return result;
    };
    const QFont lessonFont = MakeFont(ComicSans, 21, true), dayFont = MakeFont(ComicSans, 19, true),
                letterFont = MakeFont(ComicSans, 32, true);
    for (int i = 0; i < 7; ++i) label(QString::number(i + 1), 8, 40 + 24 * i, lessonFont);
    const char* const days[] = {"Hétfő", "Kedd", "Szerda", "Csütörtök", "Péntek"};
    for (int i = 0; i < 5; ++i) label(QString::fromUtf8(days[i]), 40 + 128 * i, 8, dayFont);
    label(QStringLiteral("A"), 656, -8, letterFont);
    label(QStringLiteral("A"), 2, -8, letterFont);
    SetColours(label(QString(QChar(0x21D1)), 340, 216, MakeFont({"DejaVu Sans"}, 32, true)), Green);

    // Widgets that measure their text when they are made are made in their own font,
    // so that no font engine is loaded that paints nothing.
    const QFont gridFont = MakeFont(Arial, 16, true);
    window.setFont(gridFont);
    auto* grid = Placed(new QTableWidget(7, 5, &window), 24, 40, 649, 177, gridFont);
    window.setFont(windowFont);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(130);
    grid->verticalHeader()->setDefaultSectionSize(25);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    for (int cell = 0; cell < 35; ++cell)
        grid->setItem(cell % 7, cell / 7, new QTableWidgetItem(QString::fromUtf8(Lessons[cell % 15])));

    const QFont buttonFont = MakeFont(Arial, 16, false);
    auto button = [&](int left, int top, int width, const char* caption) {
        auto* result = new TFancyButton(&window);
        result->setGeometry(left, top, width, 25);
        result->setFont(buttonFont);
        result->setText(QString::fromUtf8(caption));
        return result;
    };
    button(168, 248, 185, "\"A\" hét megjelenítése");
    button(360, 248, 185, "Szerkesztés");
    button(264, 280, 185, "Kilépés");
    button(200, 280, 57, "A:= B")->hide();
    button(464, 281, 57, "B:= A")->hide();

    auto* box = Placed(new QGroupBox(&window), 552, 248, 121, 65, MakeFont(Arial, 21, true));
    box->setTitle(QStringLiteral("\"A\" hét"));
    Placed(new QRadioButton(QStringLiteral("Páros"), box), 8, 23, 89, 17, MakeFont(Arial, 16, true));
    Placed(new QRadioButton(QStringLiteral("Páratlan"), box), 8, 40, 105, 20, MakeFont(Arial, 16, true))
        ->setChecked(true);
    box->hide();

    window.show();
    return application.exec();
}
