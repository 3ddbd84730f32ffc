// What the window shows: the refresh, the week, the marker and the edit mode's controls.
#include "main_form.hpp"

#include "cp1250.hpp"
#include "day_services.hpp"
#include "fancy_button.hpp"
#include "handlers.hpp"
#include "lesson_marker.hpp"
#include "lesson_times_dialog.hpp"
#include "looks.hpp"
#include "main_form_layout.hpp"
#include "message_boxes.hpp"
#include "plain_text.hpp"
#include "qt_translations.hpp"
#include "refresh.hpp"
#include "school_year_dialog.hpp"
#include "settings.hpp"
#include "sharing.hpp"
#include "grid/string_grid.hpp"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

void TForm1::FormCreate() {
    // A timetable followed is not typed here: the first start's empty edit gives way to it.
    if (InEditMode() && !(Sharing->Following() && Editor->DropUntouched())) return;
    // One moment for the whole refresh, so that a refresh crossing midnight agrees with
    // itself. Taken as shown even if the refresh fails, so that the clock brings a failure once.
    const TMoment now = Clock();
    ShownDate = now.Date;
    Sharing->PublicationShown();
    const TRefresh refresh = PrepareRefresh(
        Doc, ShownDate, [this](const TSettings& settings) { CheckParity(settings.EvenWeekIsB); }, Sharing->FollowedSet());
    if (refresh.Language == TLanguageResult::BadLanguageFile) {
        Messages.Error(FromAnsi(BadLanguageFileText));
        EndProgram(1);
        return;
    }
    Menu->ShowSettings(CurrentLanguage, Doc.Settings.MondayWeeks, Doc.Year.has_value());
    UseQtTranslations(FromAnsi(refresh.Texts[TText::QtLocale]));
    ShowTexts(refresh.Texts);
    if (refresh.OwnEditCaptions && !CaptionsToldOf) {
        CaptionsToldOf = true;
        Messages.Information(FillIn(Text(TText::EditCaptionsMissing),
                                    {QString::fromLocal8Bit(LangFileName.c_str()), FromAnsi(CurrentLanguage)}));
    }
    TodayShown = refresh.Day; // the dates of the week shown
    LoadDayChanges();
    switch (refresh.Timetable) {
    case TTimetableOutcome::OpenFailed:
        if (Sharing->Following()) { // nothing to type in: the publication is still to come
            ShowLessons(refresh.Day.Letter, Doc.Stored);
            break;
        }
        Messages.Information(Text(TText::DataFileMissing) + QLatin1Char('\r') + Text(TText::DataFileMissingHint));
        Editor->Enter();
        break;
    case TTimetableOutcome::ReadFailed: throw *refresh.Error; // the marker and the title stay as they were
    case TTimetableOutcome::Read: ShowLessons(refresh.Day.Letter, Doc.Stored); break;
    }
    ShowToday(refresh.Day);
    // The column of the lessons that run today: a make-up day's is the weekday it runs as.
    const bool marked = refresh.Day.SchoolDay;
    if (marked) nyil->move((refresh.Day.LessonWeekday - 1) * ColumnPitch + MarkerLeft, nyil->y());
    nyil->setVisible(marked);
    nyil->setAccessibleName(FromAnsi(refresh.Texts[DayName(refresh.Day.Weekday)])); // not the arrow
    // A weekend or a break shows a week to come, which the letter alone does not name.
    const TDate& monday = refresh.Day.ShownMonday;
    const bool ahead = MondayOf(refresh.Date) != monday;
    SetCaption(hetkezdet, ahead ? FillIn(Text(TText::ShownWeekMonday), {FromAnsi(FormatIsoDate(monday))}) : QString());
    hetkezdet->setVisible(ahead);
    setWindowTitle(FromAnsi(refresh.Title));
    ShowLetterChoice(refresh);
    MarkLesson(now);
    Services->Check(); // the times, the lead or the timetable may have changed
    Services->ShowLessonsInTray(now);
    ShowYearNotice(refresh);
    ShowChangesNotice();
    Sharing->ShowFollowed();
}

void TForm1::ShowLetterChoice(const TRefresh& refresh) {
    ThisWeekMode = Doc.Settings.MondayWeeks || Doc.Year;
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
    ParosParatlan->setAccessibleDescription(QDate(monday.Year, monday.Month, monday.Day).toString(Qt::ISODate));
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
        FillIn(Text(TText::YearProblems), {QDir::toNativeSeparators(QFile::decodeName(SchoolYearPath(Doc.DataFile()).c_str()))}),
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
    const QString copyHint = Text(TText::CopyWeekHint);
    BitBtn1->setAccessibleDescription(FillIn(copyHint, {QStringLiteral("B"), QStringLiteral("A")}));
    BitBtn2->setAccessibleDescription(FillIn(copyHint, {QStringLiteral("A"), QStringLiteral("B")}));
    menubutton->setText(Text(TText::MenuButton));
    Menu->ShowTexts(texts);
    Services->ShowTexts();
    NameGrid();
}

void TForm1::CheckParity(bool evenWeekIsB) {
    QRadioButton* checked = evenWeekIsB ? AParatlan : AParos;
    if (checked->isChecked()) return;
    {
        const QSignalBlocker blockParos(AParos), blockParatlan(AParatlan);
        checked->setChecked(true);
    }
    SaveParity(AParatlan->isChecked());
}

// Takes effect, as the parity always has, when editing ends.
void TForm1::ParityClick() {
    if (!ThisWeekMode) return SaveParity(AParatlan->isChecked());
    const char letter = AParos->isChecked() ? 'A' : 'B';
    if (Doc.Year) {
        WriteWeekLetter(SchoolYearPath(Doc.DataFile()), TodayShown.ShownMonday, letter);
        return Sharing->PublishSaved(Clock());
    }
    // The same key as ever, so the older program reads it: the parity that gives the
    // week shown today this letter.
    const bool odd = MondayWeekNumber(TodayShown.ShownMonday) % 2 != 0;
    SaveParity(letter == 'A' ? odd : !odd);
}

void TForm1::ShowWeek(char week, const TTimetable& table) {
    ShowLessons(week, table);
    MarkLesson(Clock());
}

void TForm1::ShowLessons(char week, const TTimetable& table) {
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
}

void TForm1::NameGrid() {
    const QString name =
        FromAnsi(TitleStart(LangText(TText::ProgramTitle))) + WeekPrefix(ShownWeek()) + Text(TText::WeekWord);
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

TTimetable TForm1::WithGrid(TTimetable table) const {
    const char week = ShownWeek();
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
            const auto* editor = qobject_cast<const QLineEdit*>(dsiplord->CellEditor(day, lesson));
            SetLesson(table, week, day, lesson, ToAnsi(editor ? editor->text() : dsiplord->Cell(day, lesson)));
        }
    return table;
}

bool TForm1::CellEditorOpen() const { return dsiplord->Editing(); }

QStringList TForm1::Cells() const {
    QStringList cells;
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) cells << dsiplord->Cell(day, lesson);
    return cells;
}

void TForm1::SetCells(const QStringList& cells) {
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
            dsiplord->SetCell(day, lesson, cells[day * LessonsPerDay + lesson]);
}

TGridCell TForm1::KeyboardCell() const { return dsiplord->KeyboardCell(); }

QString TForm1::CellText(int column, int row) const { return dsiplord->Cell(column, row); }

void TForm1::ShowEditControls(bool editing) {
    if (editing) ParosParatlan->setFont(MakeFont(Arial, 21, true));
    ParosParatlan->setVisible(editing);
    BitBtn1->setVisible(editing);
    BitBtn2->setVisible(editing);
    dsiplord->SetEditing(editing);
    szerkesztes->setText(editing ? EditingCaptionShown : EditCaptionShown);
    hetselect->setText(hetselect->text().left(4) +
                       (editing ? Text(TText::WeekButtonEditing) : QStringLiteral("megjelenítése")));
    Menu->ShowEditing(editing);
    ShowDayChanges();
    MarkLesson(Clock());
}

TMarkedLesson TForm1::MarkDue(const TMoment& now) const {
    const TDayInfo today = Doc.Day(now.Date);
    const bool currentWeekShown = !InEditMode() && today.SchoolDay && ShownWeek() == today.Letter;
    return currentWeekShown ? MarkedLesson(Doc.Times(), today.LessonWeekday, now.Time) : TMarkedLesson{};
}

void TForm1::MarkLesson(const TMoment& now) {
    const TMarkedLesson marked = ShownMark = MarkDue(now);
    QLabel* lessonNumbers[] = {Label3, Label4, Label5, Label6, Label7, Label8, Label2};
    MarkedLessonText.clear();
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        const std::optional<TLessonSpan>& span = Doc.Times()[static_cast<std::size_t>(lesson)];
        QString times = span ? SpanText(*span) : QString();
        lessonNumbers[lesson]->setToolTip(PlainToolTip(times));
        if (lesson == marked.Lesson) {
            const TText word = marked.State == TLessonState::Now ? TText::LessonNow : TText::LessonNext;
            times = MarkedLessonText = FillIn(Text(word), {QString::number(lesson + 1), times}) + MarkedChange(lesson, now.Date);
        }
        lessonNumbers[lesson]->setAccessibleDescription(times);
        // The number of the lesson going on takes the marker's colour as well.
        const bool going = lesson == marked.Lesson && marked.State == TLessonState::Now;
        if (lessonNumbers[lesson]->palette().color(QPalette::WindowText) != (going ? Green : Olive))
            SetColours(lessonNumbers[lesson], going ? Green : Olive);
    }
    if (marked.State != TLessonState::None)
        oramarker->Mark(lessonNumbers[marked.Lesson], marked.State == TLessonState::Next);
    oramarker->setAccessibleName(MarkedLessonText);
    oramarker->setVisible(marked.State != TLessonState::None);
    NameGrid();
}

void TForm1::LessonTimesSaved(const TLessonTimes& saved) {
    Doc.OwnTimes = saved;
    MarkLesson(Clock());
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
    auto table = std::make_shared<const TTimetable>(Doc.Stored);
    // A changes file that cannot be read is told by the window; reminders go by the timetable.
    auto changes = std::make_shared<TDayChangeMap>();
    try {
        *changes = Doc.DayChanges();
    } catch (const EIniReadError&) {
    }
    TDayLessonOf lessons = [table, typed, changes](const TDate& date, const TTeachingDay& day, int lesson) {
        if (typed && typed->Week == day.Letter && typed->Day == day.Weekday - 1 && typed->Lesson == lesson)
            return TDayLesson{};
        return LessonOn(*table, *changes, date, day, lesson);
    };
    return {Doc.Times(), LoadReminderLead(), Doc.Calendar(), std::move(lessons)};
}

void TForm1::ClockTicked() {
    const TMoment now = Clock();
    Sharing->CheckOnNewDay(now);
    if (ShowsThePast(now.Date))
        Handlers->RequestRefresh();
    else if (!QApplication::activeModalWidget() && MarkDue(now) != ShownMark)
        MarkLesson(now);
    Services->ShowLessonsInTray(now);
}

bool TForm1::ShowsThePast(const TDate& today) const {
    return !InEditMode() && (today != ShownDate || Sharing->HasNewPublication());
}
