#include "main_form.hpp"

#include "calendar_lang.hpp"
#include "cp1250.hpp"
#include "fancy_button.hpp"
#include "group_box.hpp"
#include "ini.hpp"
#include "looks.hpp"
#include "message_boxes.hpp"
#include "print_page.hpp"
#include "qt_translations.hpp"
#include "settings.hpp"
#include "string_grid.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProxyStyle>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int ColumnPitch = 130; // 129 pixels of cell and one of grid line
constexpr int RowPitch = 25;
constexpr int MarkerLeft = 80;  // under the middle of Monday's column
const QSize FormSize(681, 321); // the client area of a 697 x 355 window

const char* const AuthorshipNotice = " (c) Pelvanto";

// Labels size themselves to their caption, as they did on Windows.
void SetCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->adjustSize();
}

// The week button's caption starts with the other week's letter in quotes.
QString WeekPrefix(char week) { return QStringLiteral("\"%1\" ").arg(QLatin1Char(week)); }

// The word for an odd or an even week.
QString ParityWordOf(int weekNumber) { return Text(weekNumber % 2 != 0 ? 22 : 21); }

char OtherWeek(char week) { return week == 'A' ? 'B' : 'A'; }

// Grid lines in the palette's Mid colour, as Qt's common style draws them; the
// application's style may pick another. Cheaper than a style sheet on the grid.
class TGridStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Table_GridLineColor && option) return int(option->palette.color(QPalette::Mid).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

template <class T> T* Named(T* object, const char* name) {
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace

void EndProcess(int exitStatus) {
    std::fflush(nullptr);
    std::_Exit(exitStatus);
}

TForm1::TForm1(TMessageBoxes& messages, TEndProgram endProgram, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Messages(messages), EndProgram(std::move(endProgram)) {
    setObjectName(QStringLiteral("Form1"));
    BuildControls();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Guard([this] {
        try {
            FormCreate();
        } catch (const EIniReadError& error) {
            // A settings or language file that exists but cannot be read: going on would
            // show the wrong texts and timetable, and a later write could cost the user
            // their settings. Say why, and end, as with a bad language file.
            Messages.Error(QString::fromLocal8Bit(error.what()));
            EndProgram(1);
        }
    });
}

void TForm1::BuildControls() {
    setWindowTitle(QStringLiteral("Pelvanto"));
    setFixedSize(FormSize); // the size never changes
    const QFont windowFont = MakeFont(SansSerif, 11, false);
    setFont(windowFont);
    SetColours(this, Olive);

    auto label = [this](const char* name, int left, int top, const QString& caption, const QFont& font,
                        const QColor& colour) {
        auto* result = Named(new QLabel(this), name);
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
    nyil = label("nyil", MarkerLeft, 216, QString(QChar(0x21D1)), MakeFont({"DejaVu Sans"}, 32, true), Green);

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
    SetColours(dsiplord, Olive);
    QPalette gridPalette = dsiplord->palette();
    gridPalette.setColor(QPalette::Highlight, QColor(0, 0, 128)); // selected cells as on Windows
    gridPalette.setColor(QPalette::HighlightedText, Qt::white);
    gridPalette.setColor(QPalette::Mid, Silver); // the grid lines
    dsiplord->setPalette(gridPalette);
    auto* gridStyle = new TGridStyle;
    gridStyle->setParent(dsiplord);
    dsiplord->setStyle(gridStyle);
    // Cells are announced by day and lesson: the day names head the columns, and the
    // rows keep their default headers, the lesson numbers 1..7.
    dsiplord->setHorizontalHeaderLabels({l1->text(), l2->text(), l3->text(), l4->text(), l5->text()});
    dsiplord->setAccessibleName(QStringLiteral("Órarend - \"A\" hét"));
    connect(dsiplord, &TStringGrid::SetEditText, this, [this](int column, int row, const QString& text) {
        Guard([&] { dsiplordSetEditText(column, row, text); });
    });
    // The lesson numbers and the day names are the handles that rows and columns are dragged by.
    for (int row = 0; row < 7; ++row) dsiplord->AddRowHandle(*lessonNumbers[row], row);
    QLabel* dayLabels[] = {l1, l2, l3, l4, l5};
    for (int column = 0; column < 5; ++column) dsiplord->AddColumnHandle(dayLabels[column], column);

    const QFont buttonFont = MakeFont(Arial, 16, false);
    auto button = [&](const char* name, int left, int top, int width, const QString& caption, bool visible,
                      void (TForm1::*handler)()) {
        auto* result = Named(new TFancyButton(this), name);
        result->setGeometry(left, top, width, 25);
        result->setFont(buttonFont);
        result->setText(caption);
        result->setVisible(visible);
        connect(result, &TFancyButton::clicked, this,
                [this, handler] { Handle([this, handler] { (this->*handler)(); }); });
        return result;
    };
    const QString builtInWeekCaption = WeekPrefix('B') + QStringLiteral("hét megjelenítése");
    hetselect = button("hetselect", 168, 248, 185, builtInWeekCaption, true, &TForm1::hetselectClick);
    szerkesztes = button("szerkesztes", 360, 248, 185, QStringLiteral("Szerkesztés"), true, &TForm1::szerkesztesClick);
    exitbutton = button("exitbutton", 264, 280, 185, builtInWeekCaption, true, &TForm1::ExitButtonClick);
    BitBtn1 = button("BitBtn1", 200, 280, 57, QStringLiteral("A:= B"), false, &TForm1::BitBtn1Click);
    BitBtn2 = button("BitBtn2", 464, 281, 57, QStringLiteral("B:= A"), false, &TForm1::BitBtn2Click);

    ParosParatlan = Named(new TGroupBox(QString(), this), "ParosParatlan");
    ParosParatlan->setGeometry(552, 248, 121, 65);
    ParosParatlan->setFont(MakeFont(Arial, 21, true));
    ParosParatlan->setTitle(QStringLiteral("\"A\" hét")); // measured in its own font only
    SetColours(ParosParatlan, Olive);
    ParosParatlan->hide();
    auto radio = [&](const char* name, int top, int width, int height, const QString& caption) {
        auto* result = Named(new QRadioButton(caption, ParosParatlan), name);
        result->setGeometry(8, top, width, height);
        result->setFont(MakeFont(Arial, 16, true));
        SetColours(result, Olive);
        QPalette palette = result->palette(); // a white circle with a black dot
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Highlight, Silver); // the keyboard focus frame, seen on black
        result->setPalette(palette);
        // A radio button reports a click when it becomes checked, and only then.
        connect(result, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) Handle([this] { AParatlanClick(); });
        });
        return result;
    };
    AParos = radio("AParos", 23, 89, 17, QStringLiteral("Páros"));
    AParatlan = radio("AParatlan", 40, 105, 20, QStringLiteral("Páratlan"));

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    Magyar1 = Named(PopupMenu1->addAction(QStringLiteral("Magyar")), "Magyar1");
    Angol1 = Named(PopupMenu1->addAction(QStringLiteral("English")), "Angol1");
    connect(Magyar1, &QAction::triggered, this, [this] { Handle([this] { Magyar1Click(); }); });
    connect(Angol1, &QAction::triggered, this, [this] { Handle([this] { Angol1Click(); }); });
    PopupMenu1->addSeparator();
    Nyomtatas1 = Named(PopupMenu1->addAction(PrintMenuCaption(PrintCaptionId)), "Nyomtatas1");
    PdfMentes1 = Named(PopupMenu1->addAction(PrintMenuCaption(PdfCaptionId)), "PdfMentes1");
    connect(Nyomtatas1, &QAction::triggered, this, [this] { Handle([this] { Nyomtatas1Click(); }); });
    connect(PdfMentes1, &QAction::triggered, this, [this] { Handle([this] { PdfMentes1Click(); }); });

    auto* menuKey = new QShortcut(this);
    menuKey->setKeys({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    connect(menuKey, &QShortcut::activated, this, &TForm1::PopupFromKeyboard);

    // Tab goes from the grid (past its last cell) through the buttons in reading order.
    QWidget* tabOrder[] = {dsiplord, hetselect, szerkesztes, exitbutton, BitBtn1, BitBtn2, AParos, AParatlan};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1::Guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        // Error texts carry file paths, which are in the system's own encoding.
        Messages.Error(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        Messages.Error(QStringLiteral("Unknown error"));
    }
}

void TForm1::Handle(const std::function<void()>& handler) {
    Guard([&] {
        dsiplord->CommitEditor();
        handler();
    });
}

bool TForm1::InEditMode() const { return szerkesztes->text() == Text(9); }

char TForm1::ShownWeek() const { return hetl->text() == QLatin1String("A") ? 'A' : 'B'; }

void TForm1::FormCreate() {
    if (InEditMode()) return;
    // One date for the whole refresh, so that a refresh crossing midnight agrees with itself.
    RefreshDay = Today();
    const TSettings settings = LoadSettings();
    DataFileName = settings.DataFileName;
    EvenWeekIsB = settings.EvenWeekIsB;
    CurrentLanguage = settings.Language;
    CheckParity(EvenWeekIsB);
    LangFileName = ProgramPaths().LanguageFile;
    if (ResolveLanguage() == TLanguageResult::BadLanguageFile) {
        Messages.Error(FromAnsi(BadLanguageFileText));
        EndProgram(1);
        return;
    }
    UseQtTranslations(Text(QtLocaleText));
    Modified = false;
    QStringList dayNames;
    for (TextId day = 1; day <= 7; ++day) dayNames << Text(day);
    exitbutton->setText(Text(8));
    TitlePrefix = Text(13) + QStringLiteral(" - ");
    szerkesztes->setText(Text(11));
    ParosParatlan->setTitle(Text(20));
    AParos->setText(Text(21));
    AParatlan->setText(Text(22));
    QLabel* dayLabels[] = {l1, l2, l3, l4, l5};
    for (int day = 0; day < 5; ++day) SetCaption(dayLabels[day], dayNames[day]);
    dsiplord->setHorizontalHeaderLabels(dayNames.mid(0, 5));
    hetselect->setText(WeekPrefix('B') + Text(18));
    Nyomtatas1->setText(PrintMenuCaption(PrintCaptionId));
    PdfMentes1->setText(PrintMenuCaption(PdfCaptionId));
    NameGrid();
    LoadTimetable();

    const int weekday = IsoWeekday(RefreshDay);
    if (weekday <= 5) nyil->move((weekday - 1) * ColumnPitch + MarkerLeft, nyil->y());
    nyil->setVisible(weekday <= 5);
    nyil->setAccessibleName(dayNames[weekday - 1]); // not the arrow
    setWindowTitle(TitlePrefix + dayNames[weekday - 1] + QStringLiteral(" - ") + ParityWord() + QLatin1Char('/') +
                   QLatin1Char(WeekLetter(WeekNumber(RefreshDay), EvenWeekIsB)) + QLatin1Char(' ') + Text(23) +
                   QLatin1String(AuthorshipNotice));
}

// Checking a radio button from here counts as its click, as the user's would.
void TForm1::CheckParity(bool evenWeekIsB) {
    QRadioButton* checked = evenWeekIsB ? AParatlan : AParos;
    if (checked->isChecked()) return;
    {
        const QSignalBlocker blockParos(AParos), blockParatlan(AParatlan);
        checked->setChecked(true);
    }
    AParatlanClick();
}

void TForm1::LoadTimetable() {
    if (ReadTimetable(DataFileName) == TReadResult::OpenFailed) {
        Messages.Information(FromAnsi(LangText(15) + "\r" + LangText(16)));
        EnterEditMode();
        return;
    }
    ShowWeek(WeekLetter(WeekNumber(RefreshDay), EvenWeekIsB), StoredTable);
}

void TForm1::ShowWeek(char week, const TTimetable& table) {
    const QString suffix = InEditMode() ? Text(14) : Text(18);
    hetselect->setText(WeekPrefix(OtherWeek(week)) + suffix);
    SetCaption(hetl, QString(QLatin1Char(week)));
    SetCaption(Label9, hetl->text());
    NameGrid();
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
            dsiplord->SetCell(day, lesson, FromAnsi(GetLesson(table, week, day, lesson)));
}

void TForm1::NameGrid() {
    dsiplord->setAccessibleName(Text(13) + QStringLiteral(" - ") + WeekPrefix(ShownWeek()) + Text(23));
}

QString TForm1::ParityWord() const { return ParityWordOf(WeekNumber(RefreshDay)); }

void TForm1::GridToWeek(char week) {
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
            SetLesson(WorkTable, week, day, lesson, ToAnsi(dsiplord->Cell(day, lesson)));
}

void TForm1::hetselectClick() {
    if (hetselect->text().mid(4) == Text(14)) {
        const char shown = ShownWeek();
        GridToWeek(shown);
        ShowWeek(OtherWeek(shown), WorkTable);
    } else {
        ShowWeek(OtherWeek(ShownWeek()), StoredTable);
    }
}

void TForm1::szerkesztesClick() {
    if (szerkesztes->text() == Text(11))
        EnterEditMode();
    else
        LeaveEditMode();
}

void TForm1::ShowEditControls(bool editing) {
    ParosParatlan->setVisible(editing);
    BitBtn1->setVisible(editing);
    BitBtn2->setVisible(editing);
    dsiplord->SetEditing(editing);
    szerkesztes->setText(Text(editing ? 9 : 11));
    hetselect->setText(hetselect->text().left(4) + (editing ? Text(14) : QStringLiteral("megjelenítése")));
}

void TForm1::EnterEditMode() {
    ShowEditControls(true);
    WorkTable = StoredTable;
    QCoreApplication::processEvents();
    FormCreate(); // does nothing now: the window is in edit mode
    Modified = false;
}

void TForm1::LeaveEditMode() {
    GridToWeek(ShownWeek());
    if (IsWeekEmpty('A') && IsWeekEmpty('B')) {
        Messages.Plain(Text(12));
        return;
    }
    const QString editingTitle = windowTitle();
    const TTimetable edited = WorkTable;
    ShowEditControls(false);
    setWindowTitle(Text(13));
    if (IsWeekEmpty('A'))
        CopyWeek('B', 'A');
    else if (IsWeekEmpty('B'))
        CopyWeek('A', 'B');

    if (Modified && Messages.Confirm(Text(19))) {
        try {
            WriteTimetable(DataFileName, WorkTable);
        } catch (...) {
            // Nothing is lost: back to editing, as the user left it, to try again.
            WorkTable = edited;
            ShowEditControls(true);
            setWindowTitle(editingTitle);
            throw;
        }
        StoredTable = WorkTable;
    } else {
        ShowWeek(ShownWeek(), StoredTable);
    }
    QCoreApplication::processEvents();
    FormCreate();
    Modified = false;
}

void TForm1::BitBtn1Click() {
    CopyWeek('B', 'A');
    if (ShownWeek() == 'A') ShowWeek('A', WorkTable);
}

void TForm1::BitBtn2Click() {
    CopyWeek('A', 'B');
    if (ShownWeek() == 'B') ShowWeek('B', WorkTable);
}

void TForm1::AParatlanClick() { SaveParity(AParatlan->isChecked()); }

void TForm1::ExitButtonClick() { close(); }

void TForm1::FormCloseQuery(bool& canClose) { canClose = !InEditMode() || Messages.Confirm(Text(10)); }

void TForm1::Magyar1Click() {
    SaveLanguage("Magyar");
    FormCreate();
}

void TForm1::Angol1Click() {
    SaveLanguage("English");
    FormCreate();
}

TPrintedPage TForm1::PrintedPage() const {
    const TDate today = Today(); // one date for the whole page
    TPrintedPage page = PageInLanguage(today);
    page.CurrentWeek = WeekLetter(WeekNumber(today), EvenWeekIsB);
    page.ParityWord = ParityWordOf(WeekNumber(today));
    const bool editing = InEditMode();
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
                // The shown week in edit mode is in the grid, cut as saving would cut it.
                const std::string text = editing && week == ShownWeek()
                                             ? ToAnsi(dsiplord->Cell(day, lesson)).substr(0, MaxLessonLength)
                                             : GetLesson(editing ? WorkTable : StoredTable, week, day, lesson);
                page.Lessons[week == 'A' ? 0 : 1] << FromAnsi(text);
            }
    return page;
}

void TForm1::Nyomtatas1Click() {
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw std::runtime_error(QStringLiteral("No printer is set up. Use \"%1\" instead.")
                                     .arg(PdfMentes1->text())
                                     .toLocal8Bit()
                                     .toStdString());
    const TPrintedPage page = PrintedPage();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(page.Title);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) PrintPage(printer, page);
}

void TForm1::PdfMentes1Click() {
    const TPrintedPage page = PrintedPage();
    QString caption = PdfMentes1->text();
    while (caption.endsWith(QLatin1Char('.'))) caption.chop(1);
    const QString suggested = SuggestedPdfName();
    QFileDialog dialog(this, caption, QFileInfo(suggested).path(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() == QDialog::Accepted) SavePagePdf(dialog.selectedFiles().value(0), page);
}

void TForm1::dsiplordSetEditText(int, int, const QString&) { Modified = true; }

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    Handle([&] { FormCloseQuery(canClose); });
    event->setAccepted(canClose);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TForm1::PopupFromKeyboard() {
    QWidget* focused = focusWidget() ? focusWidget() : this;
    QRect place = focused->rect();
    if (focused == dsiplord && dsiplord->currentIndex().isValid()) { // over the current cell
        focused = dsiplord->viewport();
        place = dsiplord->visualRect(dsiplord->currentIndex());
    }
    PopupMenu1->popup(focused->mapToGlobal(place.center()));
    // From the keyboard the first item is lit at once, as on Windows, and a screen
    // reader reads it out.
    if (!PopupMenu1->actions().isEmpty()) PopupMenu1->setActiveAction(PopupMenu1->actions().first());
}

// Where no window manager keeps to the fixed size, a resize still reaches the window: undo it.
void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size() == FormSize) return;
    bool canResize = true;
    FormCanResize(event->size(), canResize);
    if (!canResize) resize(FormSize);
}

void TForm1::FormCanResize(const QSize&, bool& canResize) { canResize = false; }
