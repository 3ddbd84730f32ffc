// The window and its layout; what it shows is main_form_view.cpp and main_form_changes.cpp.
#include "main_form.hpp"

#include "cp1250.hpp"
#include "day_services.hpp"
#include "fancy_button.hpp"
#include "group_box.hpp"
#include "handlers.hpp"
#include "ini.hpp"
#include "lesson_clock.hpp"
#include "lesson_marker.hpp"
#include "looks.hpp"
#include "main_form_layout.hpp"
#include "message_boxes.hpp"
#include "plain_text.hpp"
#include "sharing.hpp"
#include "grid/string_grid.hpp"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

namespace {

template <class T> T* Named(T* object, const char* name) {
    object->setObjectName(QLatin1String(name));
    return object;
}

// To screen readers the window is a frame, as a main window is; a plain widget would be
// a filler.
QAccessibleInterface* FormAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("TForm1")) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

} // namespace

TForm1::TForm1(TMessageBoxes& messages, TEndProgram endProgram, TClock clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Messages(messages), EndProgram([this, end = std::move(endProgram)](int status) {
          Handlers->End();
          end(status);
      }),
      Clock(std::move(clock)) {
    setObjectName(QStringLiteral("Form1"));
    static const bool accessibleInstalled = (QAccessible::installFactory(FormAccessible), true);
    (void)accessibleInstalled;
    Handlers = new THandlers(messages, [this] { FormCreate(); }, [this] { dsiplord->CommitEditor(); }, this);
    Sharing = new TSharing(this, *Handlers, Doc, Clock);
    Editor = new TEditor(*this, this, *Handlers, *Sharing, Doc, Clock);
    Services = new TDayServices(this, *Handlers, Clock, [this] { return DaySource(); });
    Menu = new TMenuActions(*this, this, *Handlers, *Editor, *Sharing, *Services, Doc, Clock);
    BuildControls();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Handlers->Guard([this] {
        try {
            FormCreate();
        } catch (const EIniReadError& error) {
            // A settings or language file that exists but cannot be read: going on would
            // show the wrong texts and timetable, and a later write could cost the user
            // their settings. Say why, and end, as with a bad language file.
            Messages.Error(ErrorText(error));
            EndProgram(1);
        }
    });
    if (Handlers->HasEnded()) return;
    connect(Services->Clock(), &TLessonClock::Ticked, this, [this] { ClockTicked(); });
    Sharing->Check(Clock());
    Handlers->Guard([this] { Editor->OfferRecovery(); });
}

// The controls outlive the form's own members while the window is torn down; an open
// cell editor then commits its text, which must not reach the edit history.
TForm1::~TForm1() { dsiplord->disconnect(this); }

void TForm1::BuildControls() {
    setWindowTitle(QStringLiteral("Pelvanto"));
    setFixedSize(FormSize); // the size never changes
    const QFont windowFont = MakeFont(SansSerif, 11, false);
    setFont(windowFont);
    SetColours(this, Olive);

    auto label = [this](const char* name, int left, int top, const QString& caption, const QFont& font,
                        const QColor& colour) {
        auto* result = Named(PlainLabel(QString(), this), name);
        result->setFont(font);
        SetColours(result, colour);
        result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        result->move(left, top);
        SetCaption(result, caption);
        return result;
    };
    const QFont lessonFont = MakeFont(ComicSans, 21, true);
    QLabel** lessonNumbers[] = {&Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label2};
    const char* lessonNames[] = {"Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label2"};
    for (int i = 0; i < 7; ++i)
        *lessonNumbers[i] = label(lessonNames[i], 8, 40 + 24 * i, QString::number(i + 1), lessonFont, Olive);

    const QFont dayFont = MakeFont(ComicSans, 19, true);
    l1 = label("l1", 40, 8, QStringLiteral("Hétfő"), dayFont, Olive);
    l2 = label("l2", 160, 8, QStringLiteral("Kedd"), dayFont, Olive);
    l3 = label("l3", 288, 8, QStringLiteral("Szerda"), dayFont, Olive);
    l4 = label("l4", 416, 8, QStringLiteral("Csütörtök"), dayFont, Olive);
    l5 = label("l5", 544, 8, QStringLiteral("Péntek"), dayFont, Olive);

    const QFont letterFont = MakeFont(ComicSans, 32, true);
    hetl = label("hetl", 656, -8, QStringLiteral("A"), letterFont, Olive);
    Label9 = label("Label9", 2, -8, QStringLiteral("A"), letterFont, Olive);
    nyil = label("nyil", MarkerLeft, 216, QString(QChar(0x21D1)), MakeFont(Symbols, 32, true), Green);
    // In the arrow's row, on days without the arrow.
    hetkezdet = label("hetkezdet", 24, 222, QString(), MakeFont(Arial, 14, true), Olive);
    oramarker = Named(new TLessonMarker(this), "oramarker");

    // The grid's hidden headers size themselves in the font they are born with, which
    // would load a font engine only for that. So the grid is born in its own font,
    // lent to it by the window for the moment.
    const QFont gridFont = MakeFont(Arial, 16, true);
    setFont(gridFont);
    dsiplord = Named(new TStringGrid(5, 7, this), "dsiplord");
    dsiplord->setFont(gridFont);
    setFont(windowFont);
    dsiplord->setGeometry(24, 40, 649, 177);
    dsiplord->horizontalHeader()->setDefaultSectionSize(ColumnPitch);
    dsiplord->verticalHeader()->setDefaultSectionSize(RowPitch);
    // Cells are announced by day and lesson: the day names head the columns, and the
    // rows keep their default headers, the lesson numbers 1..7.
    dsiplord->setHorizontalHeaderLabels({l1->text(), l2->text(), l3->text(), l4->text(), l5->text()});
    dsiplord->setAccessibleName(QStringLiteral("Órarend - \"A\" hét"));
    connect(dsiplord, &TStringGrid::SetEditText, this, [this](int, int, const QString&) {
        Editor->Typed();
    });
    connect(dsiplord, &TStringGrid::CellsReplaced, this,
            [this](int cutTexts, int droppedTexts) {
                Handlers->Guard([&] {
                    Editor->Typed();
                    if (cutTexts > 0 || droppedTexts > 0)
                        Messages.Information(FillIn(Text(TText::PasteReport),
                                                    {QString::number(cutTexts), QString::number(droppedTexts)}));
                });
            });
    connect(dsiplord, &TStringGrid::CellsChanged, this, [this] {
        // A row or column dragged in viewing mode takes its texts along; the changes stay
        // with their dates.
        Handlers->Guard([this] { InEditMode() ? Editor->Record() : ShowDayChanges(); });
    });
    connect(dsiplord, &TStringGrid::CharactersLost, this, [this](const QStringList& places) {
        Handlers->Guard([&] { Messages.Information(FillIn(Text(TText::LostCharacters), {places.join(QStringLiteral(", "))})); });
    });
    // The lesson numbers and the day names are the handles that rows and columns are dragged by.
    for (int row = 0; row < 7; ++row) dsiplord->AddRowHandle(*lessonNumbers[row], row);
    QLabel* dayLabels[] = {l1, l2, l3, l4, l5};
    for (int column = 0; column < 5; ++column) dsiplord->AddColumnHandle(dayLabels[column], column);

    const QFont buttonFont = MakeFont(Arial, 16, false);
    auto button = [&](const char* name, int left, int top, int width, const QString& caption, bool visible,
                      std::function<void()> handler) {
        auto* result = Named(new TFancyButton(this), name);
        result->setGeometry(left, top, width, 25);
        result->setFont(buttonFont);
        result->setText(caption);
        result->setVisible(visible);
        connect(result, &TFancyButton::clicked, this,
                [this, handler] { Handlers->Handle(handler); });
        return result;
    };
    const QString builtInWeekCaption = WeekPrefix('B') + QStringLiteral("hét megjelenítése");
    hetselect = button("hetselect", 168, 248, 185, builtInWeekCaption, true, [this] { Editor->ShowOtherWeek(); });
    szerkesztes = button("szerkesztes", 360, 248, 185, QStringLiteral("Szerkesztés"), true, [this] { InEditMode() ? Editor->Leave() : Editor->Enter(); });
    exitbutton = button("exitbutton", 264, 280, 185, builtInWeekCaption, true, [this] { close(); });
    BitBtn1 = button("BitBtn1", 200, 280, 57, QStringLiteral("A:= B"), false, [this] { Editor->CopyWeek('B', 'A'); });
    BitBtn2 = button("BitBtn2", 464, 281, 57, QStringLiteral("B:= A"), false, [this] { Editor->CopyWeek('A', 'B'); });
    // Everything the pop-up menu holds is otherwise reached by a right click or the menu key.
    menubutton = button("menubutton", 8, 288, 57, QStringLiteral("Men\u00FC"), true, [this] {
        // Above the button, the first item lit, as from the keyboard.
        Menu->PopupAt(menubutton->mapToGlobal(QPoint(0, -Menu->Menu()->sizeHint().height())), true);
    });

    ParosParatlan = Named(new TGroupBox(QString(), this), "ParosParatlan");
    ParosParatlan->setGeometry(552, 248, 121, 65);
    // Until the box first shows (ShowEditControls), its caption is measured in the grid's
    // font, which is loaded anyway, rather than load a font only for a hidden caption.
    ParosParatlan->setFont(gridFont);
    ParosParatlan->setTitle(QStringLiteral("\"A\" hét"));
    SetColours(ParosParatlan, Olive);
    ParosParatlan->hide();
    auto radio = [&](const char* name, int top, int width, int height, const QString& caption) {
        auto* result = Named(new QRadioButton(caption, ParosParatlan), name);
        result->setGeometry(8, top, width, height);
        result->setFont(MakeFont(Arial, 16, true));
        SetColours(result, Olive);
        QPalette palette = result->palette(); // a white circle with a black dot
        palette.setColor(QPalette::Base, White);
        palette.setColor(QPalette::Text, Black);
        palette.setColor(QPalette::Highlight, Silver); // the keyboard focus frame, seen on black
        result->setPalette(palette);
        // A radio button reports a click when it becomes checked, and only then.
        connect(result, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) Handlers->Handle([this] { ParityClick(); });
        });
        return result;
    };
    AParos = radio("AParos", 23, 89, 17, QStringLiteral("Páros"));
    AParatlan = radio("AParatlan", 40, 105, 20, QStringLiteral("Páratlan"));

    auto* menuKey = new QShortcut(this);
    menuKey->setKeys({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    connect(menuKey, &QShortcut::activated, this, [this] { Handlers->Guard([this] { PopupFromKeyboard(); }); });
    // An open cell editor takes these keys for its own text first.
    auto* undoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(undoKey, &QShortcut::activated, this, [this] { Handlers->Handle([this] { Editor->Undo(); }); });
    auto* redoKey = new QShortcut(this);
    redoKey->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redoKey, &QShortcut::activated, this, [this] { Handlers->Handle([this] { Editor->Redo(); }); });

    // Tab goes from the grid (past its last cell) through the buttons in reading order.
    QWidget* tabOrder[] = {dsiplord, hetselect, szerkesztes, exitbutton, menubutton, BitBtn1, BitBtn2, AParos, AParatlan};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1::UseTray() { Services->UseTray(); }

void TForm1::closeEvent(QCloseEvent* event) { event->setAccepted(Editor->MayClose(isVisible())); }

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    Menu->PopupAt(event->globalPos(), false);
    event->accept();
}

// The menu key and Shift+F10 open the menu over the focused control.
void TForm1::PopupFromKeyboard() {
    QWidget* focused = focusWidget() ? focusWidget() : this;
    QRect place = focused->rect();
    const TGridCell current = dsiplord->CurrentCell();
    if (focused == dsiplord && current.Column >= 0) { // over the current cell
        focused = dsiplord->viewport();
        place = dsiplord->CellRect(current.Column, current.Row);
    }
    Menu->PopupAt(focused->mapToGlobal(place.center()), true);
}

// Where no window manager keeps to the fixed size, a resize still reaches the window: undo it.
void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size() != FormSize) resize(FormSize);
}
