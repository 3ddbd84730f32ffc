#include "main_form.hpp"

#include "calendar.hpp"
#include "language.hpp"
#include "calendar_menu.hpp"
#include "cp1250.hpp"
#include "plain_text.hpp"
#include "fancy_button.hpp"
#include "group_box.hpp"
#include "ini.hpp"
#include "autostart.hpp"
#include "day_changes.hpp"
#include "day_events.hpp"
#include "lesson_clock.hpp"
#include "lesson_marker.hpp"
#include "notifications.hpp"
#include "tray.hpp"
#include "lesson_times_dialog.hpp"
#include "looks.hpp"
#include "message_boxes.hpp"
#include "print/print_module.hpp"
#include "print/print_page.hpp"
#include "print/year_page.hpp"
#include "path_names.hpp"
#include "program_paths.hpp"
#include "publication.hpp"
#include "qt_translations.hpp"
#include "recovery.hpp"
#include "refresh.hpp"
#include "school_year_dialog.hpp"
#include "settings.hpp"
#include "grid/string_grid.hpp"

#include <QAccessibleWidget>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int ColumnPitch = 130; // 129 pixels of cell and one of grid line
constexpr int RowPitch = 25;
constexpr int MarkerLeft = 80;  // under the middle of Monday's column
const QSize FormSize(681, 321); // the client area of a 697 x 355 window

// Labels size themselves to their caption, as they did on Windows.
void SetCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->adjustSize();
}

// The week button's caption starts with the other week's letter in quotes.
QString WeekPrefix(char week) { return QStringLiteral("\"%1\" ").arg(QLatin1Char(week)); }

char OtherWeek(char week) { return week == 'A' ? 'B' : 'A'; }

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

TForm1::TForm1(TMessageBoxes& messages, TEndProgram endProgram, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Messages(messages), EndProgram([this, end = std::move(endProgram)](int status) {
          Ended = true;
          end(status);
      }) {
    setObjectName(QStringLiteral("Form1"));
    static const bool accessibleInstalled = (QAccessible::installFactory(FormAccessible), true);
    (void)accessibleInstalled;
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
            Messages.Error(ErrorText(error));
            EndProgram(1);
        }
    });
    if (Ended) return;
    FollowClock();
    CheckFollowed();
    Guard([this] { OfferRecovery(); });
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
    connect(dsiplord, &TStringGrid::SetEditText, this, [this](int column, int row, const QString& text) {
        Guard([&] { dsiplordSetEditText(column, row, text); });
    });
    connect(dsiplord, &TStringGrid::CellsReplaced, this,
            [this](int cutTexts, int droppedTexts) { Guard([&] { dsiplordCellsReplaced(cutTexts, droppedTexts); }); });
    connect(dsiplord, &TStringGrid::CellsChanged, this, [this] { Guard([this] { RecordEdit(); }); });
    connect(dsiplord, &TStringGrid::CharactersLost, this, [this](const QStringList& places) {
        Guard([&] { Messages.Information(FillIn(Text(TText::LostCharacters), {places.join(QStringLiteral(", "))})); });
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
    // Everything the pop-up menu holds is otherwise reached by a right click or the menu key.
    menubutton = button("menubutton", 8, 288, 57, QStringLiteral("Men\u00FC"), true, &TForm1::menubuttonClick);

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
            if (checked) Handle([this] { AParatlanClick(); });
        });
        return result;
    };
    AParos = radio("AParos", 23, 89, 17, QStringLiteral("Páros"));
    AParatlan = radio("AParatlan", 40, 105, 20, QStringLiteral("Páratlan"));

    // The pop-up menu itself is made when it first opens (PopupMenu); its items are made
    // now, as every refresh sets their captions and check mark.
    auto item = [this](const char* name, const QString& caption, void (TForm1::*handler)()) {
        auto* result = Named(new QAction(caption, this), name);
        connect(result, &QAction::triggered, this,
                [this, handler] { Handle([this, handler] { (this->*handler)(); }); });
        return result;
    };
    Magyar1 = item("Magyar1", QStringLiteral("Magyar"), &TForm1::Magyar1Click);
    Angol1 = item("Angol1", QStringLiteral("English"), &TForm1::Angol1Click);
    // The language in use is ticked; a choice made in edit mode is ticked at once.
    auto* languages = new QActionGroup(this);
    languages->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* language : {Magyar1, Angol1}) {
        language->setCheckable(true);
        languages->addAction(language);
    }
    Hetfotol1 = item("Hetfotol1", Text(TText::MondayWeeksItem), &TForm1::Hetfotol1Click);
    Hetfotol1->setCheckable(true);
    Csengetes1 = item("Csengetes1", Text(TText::TimesCaption), &TForm1::Csengetes1Click);
    Nyomtatas1 = item("Nyomtatas1", Text(TText::PrintCaption), &TForm1::Nyomtatas1Click);
    PdfMentes1 = item("PdfMentes1", Text(TText::PdfCaption), &TForm1::PdfMentes1Click);
    Naptar1 = item("Naptar1", Text(TText::CalendarCaption), &TForm1::Naptar1Click);
    Tanev1 = item("Tanev1", Text(TText::SchoolYearCaption), &TForm1::Tanev1Click);
    TanevNyomtatas1 = item("TanevNyomtatas1", Text(TText::PrintYearCaption), &TForm1::TanevNyomtatas1Click);
    TanevPdf1 = item("TanevPdf1", Text(TText::PdfYearCaption), &TForm1::TanevPdf1Click);

    auto* menuKey = new QShortcut(this);
    menuKey->setKeys({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    connect(menuKey, &QShortcut::activated, this, [this] { Guard([this] { PopupFromKeyboard(); }); });
    // An open cell editor takes these keys for its own text first.
    auto* undoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(undoKey, &QShortcut::activated, this, [this] { Handle([this] { Undo(); }); });
    auto* redoKey = new QShortcut(this);
    redoKey->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redoKey, &QShortcut::activated, this, [this] { Handle([this] { Redo(); }); });

    // Tab goes from the grid (past its last cell) through the buttons in reading order.
    QWidget* tabOrder[] = {dsiplord, hetselect, szerkesztes, exitbutton, menubutton, BitBtn1, BitBtn2, AParos, AParatlan};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    BuildSharing();
    BuildDayChangeControls();
}

QString TForm1::Guard(const std::function<void()>& handler, const QString& quietAbout) {
    const QScopedValueRollback running(HandlersRunning, HandlersRunning + 1);
    QString failure;
    try {
        handler();
        return failure;
    } catch (const std::exception& error) {
        failure = ErrorText(error);
    } catch (...) {
        failure = TextOrBuiltIn(TText::UnknownError);
    }
    if (failure != quietAbout) Messages.Error(failure);
    return failure;
}

void TForm1::Handle(const std::function<void()>& handler) {
    Guard([&] {
        dsiplord->CommitEditor();
        handler();
    });
}

bool TForm1::InEditMode() const { return Edit != nullptr; }

char TForm1::ShownWeek() const { return Shown; }

void TForm1::FormCreate() {
    if (InEditMode()) return;
    // One date for the whole refresh, so that a refresh crossing midnight agrees with itself.
    // Taken as shown even if the refresh fails, so that the clock brings a failure once.
    ShownKey = ClockKey();
    FollowedChanged = false;
    const TRefresh refresh = PrepareRefresh(
        ShownKey.Date, [this](const TSettings& settings) { CheckParity(settings.EvenWeekIsB); }, FollowedSet());
    if (refresh.Language == TLanguageResult::BadLanguageFile) {
        Messages.Error(FromAnsi(BadLanguageFileText));
        EndProgram(1);
        return;
    }
    Hetfotol1->setChecked(refresh.Settings.MondayWeeks);
    Magyar1->setChecked(CurrentLanguage == "Magyar");
    Angol1->setChecked(CurrentLanguage == "English");
    UseQtTranslations(FromAnsi(refresh.Texts[TText::QtLocale]));
    ShowTexts(refresh.Texts);
    if (refresh.OwnEditCaptions && !CaptionsToldOf) {
        CaptionsToldOf = true;
        Messages.Information(FillIn(Text(TText::EditCaptionsMissing),
                                    {QString::fromLocal8Bit(LangFileName.c_str()), FromAnsi(CurrentLanguage)}));
    }
    LessonTimes = refresh.LessonTimes;
    ShownDay = refresh.Day; // the dates of the week shown
    LoadDayChanges();
    switch (refresh.Timetable) {
    case TTimetableOutcome::OpenFailed:
        if (!FollowSource.empty()) { // nothing to type in: the publication is still to come
            ShowWeek(refresh.Day.Letter, StoredTable);
            break;
        }
        Messages.Information(Text(TText::DataFileMissing) + QLatin1Char('\r') + Text(TText::DataFileMissingHint));
        EnterEditMode();
        break;
    case TTimetableOutcome::ReadFailed: throw *refresh.Error; // the marker and the title stay as they were
    case TTimetableOutcome::Read: ShowWeek(refresh.Day.Letter, StoredTable); break;
    }
    ShowToday(refresh.Day);
    // The column of the lessons that run today: a make-up day's is the weekday it runs as.
    const bool marked = refresh.Day.SchoolDay;
    if (marked) nyil->move((refresh.Day.LessonWeekday - 1) * ColumnPitch + MarkerLeft, nyil->y());
    nyil->setVisible(marked);
    nyil->setAccessibleName(FromAnsi(refresh.Texts[DayName(refresh.Day.Weekday)])); // not the arrow
    setWindowTitle(FromAnsi(refresh.Title));
    ShowLetterChoice(refresh);
    MarkLesson();
    if (LessonClock) LessonClock->Check(); // the times, the lead or the timetable may have changed
    ShowLessonsInTray();
    ShowYearNotice(refresh);
    ShowChangesNotice();
    ShowFollowed();
}

void TForm1::ShowLetterChoice(const TRefresh& refresh) {
    // The year's page needs a year.
    TanevNyomtatas1->setEnabled(refresh.SchoolYear.has_value());
    TanevPdf1->setEnabled(refresh.SchoolYear.has_value());
    ThisWeekMode = refresh.Settings.MondayWeeks || refresh.SchoolYear;
    if (!ThisWeekMode) {
        ParosParatlan->setTitle(FromAnsi(refresh.Texts[TText::ParityBoxCaption]));
        ParosParatlan->setAccessibleDescription(QString());
        AParos->setText(FromAnsi(refresh.Texts[TText::EvenWeek]));
        AParatlan->setText(FromAnsi(refresh.Texts[TText::OddWeek]));
        return;
    }
    // Asked of the week a wall calendar shows, which the user can check.
    ParosParatlan->setTitle(Text(TText::ThisWeekBox));
    const TDate& monday = refresh.Day.ShownMonday;
    ParosParatlan->setAccessibleDescription(
        QDate(monday.Year, monday.Month, monday.Day).toString(Qt::ISODate));
    AParos->setText(QStringLiteral("A"));
    AParatlan->setText(QStringLiteral("B"));
    const QSignalBlocker blockParos(AParos), blockParatlan(AParatlan);
    (refresh.Day.Letter == 'A' ? AParos : AParatlan)->setChecked(true);
}

void TForm1::ShowYearNotice(const TRefresh& refresh) {
    // What is told, whatever the language: told again only when it changes.
    std::string notice = refresh.YearError ? refresh.YearError->what() : "";
    for (const TYearProblem& p : refresh.YearProblems)
        notice += p.Section + '\0' + p.Key + '\0' + std::to_string(static_cast<int>(p.Fault)) + '\0';
    if (notice == ShownYearNotice) return;
    ShownYearNotice = notice;
    if (refresh.YearError) return Messages.Error(ErrorText(*refresh.YearError));
    if (refresh.YearProblems.empty()) return;
    QStringList lines;
    for (const TYearProblem& problem : refresh.YearProblems) lines << YearProblemText(problem);
    Messages.Information(FirstLines(
        FillIn(Text(TText::YearProblems), {QDir::toNativeSeparators(QFile::decodeName(SchoolYearPath(DataFileName).c_str()))}),
        lines));
}

void TForm1::ShowTexts(const TWindowTexts& texts) {
    auto text = [&texts](TText id) { return FromAnsi(texts[id]); };
    exitbutton->setText(text(TText::ExitCaption));
    EditCaptionShown = text(TText::EditCaption);
    EditingCaptionShown = text(TText::EditingCaption);
    szerkesztes->setText(EditCaptionShown);
    QStringList dayNames;
    QLabel* dayLabels[] = {l1, l2, l3, l4, l5};
    for (int day = 0; day < DaysPerWeek; ++day) {
        dayNames << text(DayName(day + 1));
        SetCaption(dayLabels[day], dayNames.last());
    }
    dsiplord->setHorizontalHeaderLabels(dayNames);
    hetselect->setText(WeekPrefix('B') + text(TText::WeekButtonViewing));
    Nyomtatas1->setText(text(TText::PrintCaption));
    PdfMentes1->setText(text(TText::PdfCaption));
    Hetfotol1->setText(text(TText::MondayWeeksItem));
    const QString copyHint = Text(TText::CopyWeekHint);
    BitBtn1->setAccessibleDescription(FillIn(copyHint, {QStringLiteral("B"), QStringLiteral("A")}));
    BitBtn2->setAccessibleDescription(FillIn(copyHint, {QStringLiteral("A"), QStringLiteral("B")}));
    Csengetes1->setText(text(TText::TimesCaption));
    menubutton->setText(Text(TText::MenuButton));
    Naptar1->setText(text(TText::CalendarCaption));
    Tanev1->setText(Text(TText::SchoolYearCaption));
    TanevNyomtatas1->setText(Text(TText::PrintYearCaption));
    TanevPdf1->setText(Text(TText::PdfYearCaption));
    DayChange1->setText(Text(TText::DayChangeItem));
    KeptCalendar1->setText(Text(TText::KeepCalendarItem));
    if (Tray) Tray->SetCaptions(Text(TText::TrayShowWindow), Text(TText::StartAtLogin), Text(TText::ExitCaption));
    if (StartAtLogin1) StartAtLogin1->setText(Text(TText::StartAtLogin));
    ShowSharingTexts();
    NameGrid();
}

// Checking a radio button from here counts as its click, as the user's would.
void TForm1::CheckParity(bool evenWeekIsB) {
    QRadioButton* checked = evenWeekIsB ? AParatlan : AParos;
    if (checked->isChecked()) return;
    {
        const QSignalBlocker blockParos(AParos), blockParatlan(AParatlan);
        checked->setChecked(true);
    }
    SaveParity(AParatlan->isChecked());
}

void TForm1::ShowWeek(char week, const TTimetable& table) {
    const QString suffix = Text(InEditMode() ? TText::WeekButtonEditing : TText::WeekButtonViewing);
    Shown = week;
    hetselect->setText(WeekPrefix(OtherWeek(week)) + suffix);
    SetCaption(hetl, QString(QLatin1Char(week)));
    SetCaption(Label9, hetl->text());
    NameGrid();
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
            dsiplord->SetCell(day, lesson, FromAnsi(GetLesson(table, week, day, lesson)));
    ShowDayChanges();
    MarkLesson();
}

void TForm1::NameGrid() {
    const QString name = FromAnsi(TitleStart(LangText(TText::ProgramTitle))) + WeekPrefix(ShownWeek()) + Text(TText::WeekWord);
    dsiplord->setAccessibleName(name);
    // The lesson going on comes first: it is what a glance at the grid is for.
    const QString keys = Text(TText::GridKeys);
    dsiplord->setAccessibleDescription(MarkedLessonText.isEmpty() ? keys
                                                                  : MarkedLessonText + QStringLiteral(". ") + keys);
    // A screen reader reads out a change to the focused control only: the week button,
    // pressed, names the other week in its caption and this one in its description.
    hetselect->setAccessibleDescription(name);
}

// In viewing mode the keyboard starts on today's first lesson, and nothing is selected.
void TForm1::ShowToday(const TDayInfo& day) {
    const int column = day.SchoolDay ? day.LessonWeekday - 1 : 0;
    if (day.SchoolDay) {
        QTableWidgetItem* header = dsiplord->horizontalHeaderItem(column); // the day's name, to screen readers
        header->setText(FillIn(Text(TText::TodayColumn), {header->text()}));
    }
    if (!InEditMode()) dsiplord->StartAt(column, 0);
}

void TForm1::GridToWeek() { Edit->Work = WithGrid(Edit->Work); }

TTimetable TForm1::WithGrid(TTimetable table) const {
    const char week = ShownWeek();
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
            const auto* editor = qobject_cast<const QLineEdit*>(dsiplord->CellEditor(day, lesson));
            SetLesson(table, week, day, lesson, ToAnsi(editor ? editor->text() : dsiplord->Cell(day, lesson)));
        }
    return table;
}

void TForm1::hetselectClick() {
    if (InEditMode()) {
        GridToWeek();
        ShowWeek(OtherWeek(ShownWeek()), Edit->Work);
        RecordEdit();
    } else {
        ShowWeek(OtherWeek(ShownWeek()), StoredTable);
    }
}

void TForm1::szerkesztesClick() {
    if (InEditMode())
        LeaveEditMode();
    else
        EnterEditMode();
}

void TForm1::ShowEditControls(bool editing) {
    if (editing) ParosParatlan->setFont(MakeFont(Arial, 21, true));
    ParosParatlan->setVisible(editing);
    BitBtn1->setVisible(editing);
    BitBtn2->setVisible(editing);
    dsiplord->SetEditing(editing);
    szerkesztes->setText(editing ? EditingCaptionShown : EditCaptionShown);
    hetselect->setText(hetselect->text().left(4) +
                       (editing ? Text(TText::WeekButtonEditing) : QStringLiteral("megjelenítése")));
    DayChange1->setEnabled(!editing);
    ShowDayChanges();
    MarkLesson();
}

// Another window may have saved since this one showed the file: the edit starts from
// the file as it is now.
void TForm1::EnterEditMode() {
    if (RefuseEditing()) return;
    std::optional<std::string> fileBytes = PeekTimetable(DataFileName);
    if (fileBytes && RecordFromBytes(*fileBytes, StoredTable)) ShowWeek(ShownWeek(), StoredTable);
    Edit = std::make_unique<TEditSession>(DataFileName, StoredTable, std::move(fileBytes));
    ShowEditControls(true);
    QCoreApplication::processEvents();
    FormCreate(); // does nothing now: the window is in edit mode
    if (Edit) Edit->History.Start(EditState()); // unless a queued click ended it already
}

void TForm1::LeaveEditMode() {
    GridToWeek();
    TTimetable& work = Edit->Work;
    if (IsWeekEmpty(work, 'A') && IsWeekEmpty(work, 'B')) {
        Messages.Plain(Text(TText::BothWeeksEmpty));
        return;
    }
    const QString editingTitle = windowTitle();
    const TTimetable edited = work;
    ShowEditControls(false);
    setWindowTitle(Text(TText::ProgramTitle));
    if (IsWeekEmpty(work, 'A'))
        CopyWeek(work, 'B', 'A');
    else if (IsWeekEmpty(work, 'B'))
        CopyWeek(work, 'A', 'B');

    // Nothing is lost: back to editing, as the user left it, to try again.
    auto backToEditing = [&] {
        work = edited;
        ShowEditControls(true);
        setWindowTitle(editingTitle);
    };
    const bool save = Edit->Modified && Messages.Confirm(Text(TText::SaveQuestion));
    if (save) {
        try {
            if (!MayOverwriteDataFile()) return backToEditing();
            WriteTimetable(DataFileName, work);
        } catch (const EInOutError& error) {
            // Unconfirmed but in place: the file is this edit's now.
            if (error.Text == TText::NotSynced) Edit->FileNowHolds(work);
            backToEditing();
            throw;
        } catch (...) {
            backToEditing();
            throw;
        }
        StoredTable = work;
        PublishSaved();
    }
    const std::unique_ptr<TEditSession> ended = std::move(Edit); // the window is out of edit mode
    if (!save) ShowWeek(ShownWeek(), StoredTable);
    ended->DropRecovery();
    QCoreApplication::processEvents();
    FormCreate();
    KeepCalendar(); // the timetable, the letters or the parity may be new
}

void TForm1::BitBtn1Click() {
    if (!Edit) return;
    CopyWeek(Edit->Work, 'B', 'A');
    if (ShownWeek() == 'A') ShowWeek('A', Edit->Work);
    RecordEdit();
}

void TForm1::BitBtn2Click() {
    if (!Edit) return;
    CopyWeek(Edit->Work, 'A', 'B');
    if (ShownWeek() == 'B') ShowWeek('B', Edit->Work);
    RecordEdit();
}

// Takes effect, as the parity always has, when editing ends.
void TForm1::AParatlanClick() {
    if (!ThisWeekMode) return SaveParity(AParatlan->isChecked());
    const char letter = AParos->isChecked() ? 'A' : 'B';
    if (SchoolYearInUse()) {
        WriteWeekLetter(SchoolYearPath(DataFileName), ShownDay.ShownMonday, letter);
        return PublishSaved();
    }
    // The same key as ever, so the older program reads it: the parity that gives the
    // week shown today this letter.
    const bool odd = MondayWeekNumber(ShownDay.ShownMonday) % 2 != 0;
    SaveParity(letter == 'A' ? odd : !odd);
}

void TForm1::ExitButtonClick() { close(); }

void TForm1::FormCloseQuery(bool& canClose) {
    canClose = !InEditMode();
    if (canClose) return;
    // Asked even when the language file cannot be read any more.
    QString question = TextOrBuiltIn(TText::CloseQuestion);
    if (question.isEmpty()) question = FromAnsi(BuiltInText(TText::CloseQuestion));
    canClose = Messages.Confirm(question, TMessageBoxes::TAnswer::No); // Enter keeps the edits
}

void TForm1::Magyar1Click() {
    SaveLanguage("Magyar");
    FormCreate();
}

void TForm1::Angol1Click() {
    SaveLanguage("English");
    FormCreate();
}

// Like the language items: shows at once outside edit mode, when editing ends in it.
void TForm1::Hetfotol1Click() {
    const bool checked = Hetfotol1->isChecked();
    try {
        SaveMondayWeeks(checked);
    } catch (...) {
        Hetfotol1->setChecked(!checked); // the check mark tells what is saved
        throw;
    }
    FormCreate();
    KeepCalendar();
}

void TForm1::FollowClock() {
    LessonClock = Named(new TLessonClock([this] { return DaySource(); }, nullptr, this), "LessonClock");
    // A failure is shown once, not at every wake-up, until one goes well again.
    LessonClock->SetGuard([this](const std::function<void()>& check) { ClockFailure = Guard(check, ClockFailure); });
    connect(LessonClock, &TLessonClock::Reminded, this, &TForm1::Remind);
    connect(LessonClock, &TLessonClock::Ticked, this, [this] {
        if (FollowTimer->isActive() && Today() != CheckedOn) CheckFollowed(); // a folder's is done at once
        if (NeedsRefresh())
            FormCreate();
        else if (HandlersRunning == 1 && MarkDue() != ShownMark)
            MarkLesson();
        ShowLessonsInTray();
    });
    Guard([this] { LessonClock->Check(); });
}

TDaySource TForm1::DaySource() const {
    struct TTyped {
        char Week;
        int Day, Lesson;
    };
    std::optional<TTyped> typed;
    if (InEditMode()) {
        const TGridCell cell = dsiplord->CurrentCell();
        typed = TTyped{ShownWeek(), cell.Column, cell.Row};
    }
    auto table = std::make_shared<const TTimetable>(StoredTable);
    // A changes file that cannot be read is told by the window; reminders go by the timetable.
    auto changes = std::make_shared<TDayChangeMap>();
    try {
        *changes = DayChangesInUse();
    } catch (const EIniReadError&) {
    }
    TDayLessonOf lessons = [table, typed, changes](const TDate& date, const TTeachingDay& day, int lesson) {
        if (typed && typed->Week == day.Letter && typed->Day == day.Weekday - 1 && typed->Lesson == lesson)
            return TDayLesson{};
        return LessonOn(*table, *changes, date, day, lesson);
    };
    return {LessonTimes, LoadReminderLead(), CalendarInUse(), std::move(lessons)};
}

void TForm1::Remind(const TReminder& reminder) {
    if (!Notifications) Notifications = Named(new TNotifications(QStringLiteral("hu.pelvanto.Pelvanto"), this), "Notifications");
    Notifications->Show(FromAnsi(reminder.Summary), FromAnsi(reminder.Body));
}

void TForm1::UseTray() {
    if (Tray || !TTray::Available()) return;
    Tray = new TTray(this, this);
    Tray->setObjectName(QStringLiteral("Tray"));
    Tray->SetCaptions(Text(TText::TrayShowWindow), Text(TText::StartAtLogin), Text(TText::ExitCaption));
    Tray->SetStartAtLogin(AutostartEnabled());
    connect(Tray, &TTray::StartAtLoginChanged, this, [this](bool on) { Handle([this, on] { StartAtLoginClick(on); }); });
    connect(Tray, &TTray::ExitRequested, this, [this] {
        if (close()) QCoreApplication::quit();
    });
    Guard([this] { ShowLessonsInTray(); });
}

void TForm1::ShowLessonsInTray() {
    if (!Tray) return;
    const TMoment now = ClockNow();
    const TLessonsAround around = LessonsAround(now.Date, now.Time.Seconds(), DaySource());
    Tray->SetLessons(FromAnsi(LessonsAroundText(around)), FromAnsi(NextLessonText(around)));
}

void TForm1::StartAtLoginClick(bool on) {
    const QString failure = SetAutostart(on, QCoreApplication::applicationFilePath());
    const bool enabled = AutostartEnabled(); // the check marks tell what is on disk
    if (StartAtLogin1) StartAtLogin1->setChecked(enabled);
    if (Tray) Tray->SetStartAtLogin(enabled);
    if (!failure.isEmpty()) Messages.Error(FillIn(Text(TText::FileError), {AutostartFile(), failure}));
}

TForm1::TClockKey TForm1::ClockKey() const { return {Today()}; }

// Called inside the timer's own guard: no other handler may be running.
bool TForm1::NeedsRefresh() const {
    return HandlersRunning == 1 && !InEditMode() && (ClockKey() != ShownKey || FollowedChanged);
}

TPrintedPage TForm1::PrintedPage() const {
    TPrintedPage page = PageOfDate(Today(), CalendarInUse());
    const TTimetable table = TableAsItStands();
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
                page.Lessons[week == 'A' ? 0 : 1] << FromAnsi(GetLesson(table, week, day, lesson));
    return page;
}

void TForm1::Nyomtatas1Click() { PrintModule().PrintTimetable(this, PrintedPage(), PdfMentes1->text()); }

void TForm1::PdfMentes1Click() { PrintModule().SaveTimetablePdf(this, PrintedPage(), PdfMentes1->text()); }

void TForm1::Csengetes1Click() {
    if (!EditLessonTimes(this, Messages, Csengetes1->text())) return;
    LessonTimes = LoadLessonTimes();
    MarkLesson();
    LessonClock->Check();
    ShowLessonsInTray();
    KeepCalendar();
}

TTimetable TForm1::TableAsItStands() const {
    return InEditMode() ? WithGrid(Edit->Work) : StoredTable;
}

void TForm1::Naptar1Click() { ExportTimetableCalendar(this, Messages, TableAsItStands(), Naptar1->text()); }

// Shows at once outside edit mode, when editing ends in it, as the week rule does.
void TForm1::Tanev1Click() {
    // The publication's school year is the one in use: the user's own would not show.
    const std::string followed = FollowedSetInUse();
    if (!followed.empty() && QFile::exists(QFile::decodeName(JoinPath(followed, PublishedYear).c_str())) &&
        RefuseEditing())
        return;
    if (!EditSchoolYear(this, Messages, Tanev1->text(), SchoolYearPath(DataFileName), ShownDay)) return;
    FormCreate();
    KeepCalendar();
    PublishSaved(); // its calendar by the year as saved
}

void TForm1::TanevNyomtatas1Click() {
    if (SchoolYearInUse()) PrintModule().PrintSchoolYear(this, YearOfPrint(CalendarInUse(), Today()), TanevPdf1->text());
}

void TForm1::TanevPdf1Click() {
    if (SchoolYearInUse()) PrintModule().SaveSchoolYearPdf(this, YearOfPrint(CalendarInUse(), Today()), TanevPdf1->text());
}

TMarkedLesson TForm1::MarkDue() const {
    const TMoment now = ClockNow();
    const TDayInfo today = DayInUse(now.Date);
    const bool currentWeekShown = !InEditMode() && today.SchoolDay && ShownWeek() == today.Letter;
    return currentWeekShown ? MarkedLesson(LessonTimes, today.LessonWeekday, now.Time) : TMarkedLesson{};
}

void TForm1::MarkLesson() {
    const TMarkedLesson marked = ShownMark = MarkDue();
    QLabel* lessonNumbers[] = {Label3, Label4, Label5, Label6, Label7, Label8, Label2};
    MarkedLessonText.clear();
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        const std::optional<TLessonSpan>& span = LessonTimes[static_cast<std::size_t>(lesson)];
        QString times = span ? SpanText(*span) : QString();
        lessonNumbers[lesson]->setToolTip(PlainToolTip(times));
        if (lesson == marked.Lesson) {
            const TText word = marked.State == TLessonState::Now ? TText::LessonNow : TText::LessonNext;
            times = MarkedLessonText = FillIn(Text(word), {QString::number(lesson + 1), times}) + MarkedChange(lesson);
        }
        lessonNumbers[lesson]->setAccessibleDescription(times);
        // The number of the lesson going on takes the marker's colour as well.
        const bool now = lesson == marked.Lesson && marked.State == TLessonState::Now;
        if (lessonNumbers[lesson]->palette().color(QPalette::WindowText) != (now ? Green : Olive))
            SetColours(lessonNumbers[lesson], now ? Green : Olive);
    }
    if (marked.State != TLessonState::None)
        oramarker->Mark(lessonNumbers[marked.Lesson], marked.State == TLessonState::Next);
    oramarker->setAccessibleName(MarkedLessonText);
    oramarker->setVisible(marked.State != TLessonState::None);
    NameGrid();
}

std::optional<TTimeOfDay> TForm1::NextMarkChange() const { return NextLessonChange(LessonTimes, Now()); }

void TForm1::dsiplordSetEditText(int, int, const QString&) {
    if (Edit) Edit->Modified = true;
}

void TForm1::dsiplordCellsReplaced(int cutTexts, int droppedTexts) {
    if (Edit) Edit->Modified = true;
    if (cutTexts > 0 || droppedTexts > 0)
        Messages.Information(
            FillIn(Text(TText::PasteReport), {QString::number(cutTexts), QString::number(droppedTexts)}));
}

TEditState TForm1::EditState() const {
    TEditState state{Edit->Work, ShownWeek(), {}};
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) state.Cells << dsiplord->Cell(day, lesson);
    return state;
}

void TForm1::ShowEditState(const TEditState& state) {
    Edit->Work = state.Work;
    ShowWeek(state.Week, Edit->Work);
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
            dsiplord->SetCell(day, lesson, state.Cells[day * LessonsPerDay + lesson]);
}

void TForm1::RecordEdit() {
    if (Edit) Edit->History.Record(EditState());
}

// Neither sets nor clears Modified: what set it was the user's own change, and after
// that is undone the save question still comes.
void TForm1::Undo() {
    if (!Edit) return;
    if (const TEditState* state = Edit->History.Undo()) ShowEditState(*state);
}

void TForm1::Redo() {
    if (!Edit) return;
    if (const TEditState* state = Edit->History.Redo()) ShowEditState(*state);
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = SessionEnds;
    if (!canClose && !isVisible()) canClose = true; // a background program's hidden window
    if (!canClose) Handle([&] { FormCloseQuery(canClose); });
    if (canClose && !SessionEnds && Edit) Edit->DropRecovery();
    event->setAccepted(canClose);
}

QMenu* TForm1::PopupMenu() {
    if (!PopupMenu1) {
        PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
        PopupMenu1->addActions({Magyar1, Angol1, Hetfotol1, Csengetes1, Tanev1});
        PopupMenu1->addSeparator();
        PopupMenu1->addAction(DayChange1);
        PopupMenu1->addSeparator();
        PopupMenu1->addActions({Nyomtatas1, PdfMentes1, Naptar1, KeptCalendar1, TanevNyomtatas1, TanevPdf1});
        PopupMenu1->addSeparator();
        PopupMenu1->addActions({Kozzetetel1, Feliratkozas1});
        PopupMenu1->addSeparator();
        StartAtLogin1 = Named(PopupMenu1->addAction(Text(TText::StartAtLogin)), "StartAtLogin1");
        StartAtLogin1->setCheckable(true);
        connect(StartAtLogin1, &QAction::triggered, this,
                [this](bool on) { Handle([this, on] { StartAtLoginClick(on); }); });
        // Another program, or the tray's item, may have changed it since.
        connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
            StartAtLogin1->setChecked(AutostartEnabled());
            KeptCalendar1->setChecked(LoadKeptCalendarOn());
        });
    }
    return PopupMenu1;
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu()->popup(event->globalPos());
    event->accept();
}

// Above the button, the first item lit, as from the keyboard.
void TForm1::menubuttonClick() {
    QMenu* menu = PopupMenu();
    menu->popup(menubutton->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
    menu->setActiveAction(menu->actions().first());
}

void TForm1::PopupFromKeyboard() {
    QWidget* focused = focusWidget() ? focusWidget() : this;
    QRect place = focused->rect();
    const TGridCell current = dsiplord->CurrentCell();
    if (focused == dsiplord && current.Column >= 0) { // over the current cell
        focused = dsiplord->viewport();
        place = dsiplord->CellRect(current.Column, current.Row);
    }
    QMenu* menu = PopupMenu();
    menu->popup(focused->mapToGlobal(place.center()));
    // From the keyboard the first item is lit at once, as on Windows, and a screen
    // reader reads it out.
    menu->setActiveAction(menu->actions().first());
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

// No locking: two windows on one file each simply ask before writing over what the
// other saved.
bool TForm1::MayOverwriteDataFile() {
    return Edit->FileUnchanged() || Messages.Confirm(Text(TText::OverwriteQuestion), TMessageBoxes::TAnswer::No);
}

void TForm1::KeepTyping() {
    if (!Edit || !Edit->Modified) return;
    try {
        // While leaving edit mode the grid is taken in already, and may show a week
        // that was empty when the other was copied over it.
        Edit->Keep(dsiplord->Editing() ? WithGrid(Edit->Work) : Edit->Work);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pelvanto: the typing could not be kept: %s\n", error.what());
    }
}

bool TForm1::SessionEnding(const std::function<bool()>& mayAsk) {
    if (IsModified() && mayAsk()) {
        bool canClose = false;
        Handle([&] { FormCloseQuery(canClose); });
        if (!canClose) return false;
        if (Edit) Edit->DropRecovery(); // the user let the typing go
    } else {
        KeepTyping();
    }
    SessionEnds = true;
    qApp->installEventFilter(this);
    return true;
}

// A key or a button pressed in the window after the session's end was answered: the
// end did not come (another program cancelled it), and closing asks again.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (SessionEnds && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        SessionEnds = false;
        qApp->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}

// A recovery file that is not this user's own typing, newer than the data file, is never
// taken as it: it is named, and may be removed, so that it is not met at every start.
void TForm1::OfferRecovery() {
    const TFoundRecovery found = FindRecovery(DataFileName);
    if (found.State == TRecoveryState::None) return;
    const QString file = QString::fromLocal8Bit(found.File.c_str());
    if (found.State == TRecoveryState::Refused) {
        if (Messages.Confirm(FillIn(Text(TText::RecoveryRefused), {file, Text(found.Why)}), TMessageBoxes::TAnswer::No))
            RemoveRecoveryFile(found.File);
        return;
    }
    if (!Messages.Confirm(Text(TText::RestoreQuestion))) return RemoveRecoveryFile(found.File);
    if (!InEditMode()) EnterEditMode();
    if (!Edit) return;
    Edit->Restore(found.Kept, found.File); // kept until its typing is saved or let go
    ShowWeek(ShownWeek(), Edit->Work);
    Edit->History.Start(EditState());
}
