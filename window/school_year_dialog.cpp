/*
 * Lets the user edit the school year kept in a file: its first and last day, letter and break
 * rule, and three lists of breaks, make-up days and week letters. The widgets are filled from the
 * file, or from a computed default year, and hold the only working copy until OK. OK turns the
 * cells back into a year, has it checked, and either writes it or stays open at the first problem.
 * Holidays imported from a calendar file join the breaks as marked rows, which can later give way
 * to the school's own breaks.
 */
#include "school_year_dialog.hpp"
#include "plain_text.hpp"

#include "cp1250.hpp"
#include "date_field.hpp"
#include "ini.hpp"
#include "list_cells.hpp"
#include "dialog_names.hpp"
#include "message_boxes.hpp"
#include "qt_date.hpp"
#include "safe_file.hpp"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

// The second argument is used for an overlap alone, where it is filled into the text; for the
// other faults it may be empty.
QString YearFaultText(TYearFault fault, const std::string& other) {
    switch (fault) {
    case TYearFault::NotADate: return Text(TText::FaultNotADate);
    case TYearFault::MissingDay: return Text(TText::FaultMissingDay);
    case TYearFault::LastBeforeFirst: return Text(TText::FaultLastBeforeFirst);
    case TYearFault::NotALetter: return Text(TText::FaultNotALetter);
    case TYearFault::NotARule: return Text(TText::FaultNotARule);
    case TYearFault::OutsideYear: return Text(TText::FaultOutsideYear);
    case TYearFault::Overlap: return FillIn(Text(TText::FaultOverlap), {FromAnsi(other)});
    case TYearFault::NotAWeekday: return Text(TText::FaultNotAWeekday);
    case TYearFault::NotAMonday: return Text(TText::FaultNotAMonday);
    case TYearFault::Twice: return Text(TText::FaultTwice);
    case TYearFault::NoName: return Text(TText::FaultNoName);
    }
    // Without a default label the compiler can warn about a fault that has no case here; such a
    // fault would give an empty text.
    return {};
}

// Section S with key K gives "[S] K: " and then the fault's text.
QString YearProblemText(const TYearProblem& problem) {
    return QLatin1Char('[') + FromAnsi(problem.Section) + QStringLiteral("] ") + FromAnsi(problem.Key) +
           QStringLiteral(": ") + YearFaultText(problem.Fault, problem.Other);
}

namespace {

// The dialog's labels, in the order of text YearDialogLabels.
enum TLabel {
    FirstDayLabel,
    LastDayLabel,
    FirstLetterLabel,
    RuleLabel,
    GoOnLabel,
    HoldLabel,
    BreaksLabel,
    MakeUpLabel,
    WeeksLabel,
    NameColumn,
    FromColumn,
    ToColumn,
    DateColumn,
    RunsAsColumn,
    LetterColumn,
    AddButton,
    RemoveButton,
    MondayColumn,
    OwnWeekLetter,
    // Not a label but the number of those above; the constructor pads Labels to this size.
    LabelCount
};

// The form in which the date cells are filled, and in which the import compares days.
QString DateText(const TDate& d) { return FromAnsi(FormatIsoDate(d)); }

// Rows that came from a calendar file, not typed by the school: the ones that give way.
constexpr int ImportedRole = Qt::UserRole + 1;

// Messages is held by reference and must outlive the dialog. The file is read in the constructor
// and written in accept(), nowhere between.
class TSchoolYearDialog : public QDialog {
public:
    TSchoolYearDialog(QWidget* owner, TMessageBoxes& messages, const QString& title, std::string path,
                      const TDayInfo& today)
        : QDialog(owner), Messages(messages), Path(std::move(path)) {
        setObjectName(QStringLiteral("SchoolYear"));
        setWindowTitle(title);
        // A text with too few parts is filled up with empty labels, so that indexing by any TLabel
        // stays within the list.
        Labels = Text(TText::YearDialogLabels).split(QLatin1Char('|'));
        while (Labels.size() < LabelCount) Labels << QString();
        // Monday is at index 0, so weekday 3 is DayNames[2]; the make-up list and Typed() both
        // convert by this offset of one.
        for (int day = 1; day <= 5; ++day) DayNames << Text(DayName(day));

        // A file that cannot be read is reported from in here, before the dialog itself is on the
        // screen.
        TSchoolYear year = Initial(today);
        FirstDay = DateField("FirstDay", year.FirstDay);
        LastDay = DateField("LastDay", year.LastDay);
        // In both boxes the second item stands for the value tested here, 'B' or Hold. Typed()
        // reads index 1 back the same way, so the order of the items must not change alone.
        FirstLetter = Choice("FirstLetter", {QStringLiteral("A"), QStringLiteral("B")}, year.FirstLetter == 'B');
        Rule = Choice("BreakRule", {Labels[GoOnLabel], Labels[HoldLabel]}, year.Breaks == TBreakRule::Hold);
        auto* form = new QFormLayout;
        AddRow(form, FirstDayLabel, FirstDay);
        AddRow(form, LastDayLabel, LastDay);
        AddRow(form, FirstLetterLabel, FirstLetter);
        AddRow(form, RuleLabel, Rule);

        // The first choice stands for a make-up day without a letter of its own, stored as a zero
        // letter. Typed() turns whatever is neither "A" nor "B" back into zero.
        const QStringList letters = {Labels[OwnWeekLetter], QStringLiteral("A"), QStringLiteral("B")};
        Breaks = Table("Breaks", BreaksLabel, {NameColumn, FromColumn, ToColumn});
        // A column's own delegate takes precedence over the general one set in Table(). The view
        // does not take ownership of a delegate, so each gets its table as parent and is deleted
        // with it.
        Breaks->setItemDelegateForColumn(1, new TDateDelegate(today.Date, Breaks));
        Breaks->setItemDelegateForColumn(2, new TDateDelegate(today.Date, Breaks));
        for (const TSchoolBreak& b : year.BreakDays)
            AddRowTo(Breaks, {FromAnsi(b.Name), DateText(b.Days.First), DateText(b.Days.Last)});
        MakeUps = Table("MakeUpDays", MakeUpLabel, {DateColumn, RunsAsColumn, LetterColumn});
        MakeUps->setItemDelegateForColumn(0, new TDateDelegate(today.Date, MakeUps));
        MakeUps->setItemDelegateForColumn(1, new TChoiceDelegate(DayNames, MakeUps));
        MakeUps->setItemDelegateForColumn(2, new TChoiceDelegate(letters, MakeUps));
        for (const TMakeUpDay& m : year.MakeUpDays)
            AddRowTo(MakeUps, {DateText(m.Date), DayNames.value(m.Weekday - 1),
                               m.Letter ? QString(QLatin1Char(m.Letter)) : letters[0]});
        Weeks = Table("WeekLetters", WeeksLabel, {MondayColumn, LetterColumn});
        Weeks->setItemDelegateForColumn(0, new TDateDelegate(today.Date, Weeks));
        Weeks->setItemDelegateForColumn(1, new TChoiceDelegate({QStringLiteral("A"), QStringLiteral("B")}, Weeks));
        for (const TWeekLetter& w : year.WeekLetters)
            AddRowTo(Weeks, {DateText(w.Monday), QString(QLatin1Char(w.Letter))});

        auto* import = new QPushButton(Text(TText::ImportCaption), this);
        import->setObjectName(QStringLiteral("ImportHolidays"));
        connect(import, &QPushButton::clicked, this, [this] { ImportHolidays(); });

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // These name QDialog's slots, but the slots are virtual, so the buttons run the overrides
        // below with their checks and questions.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The lists scroll, the buttons stay: at 200% on a full-HD screen the whole dialog is
        // higher than the screen, and OK must stay in reach.
        auto* page = new QWidget;
        auto* content = new QVBoxLayout(page);
        content->addLayout(form);
        // Table() has entered each list's grid in Lists; at() would throw for a table made any
        // other way.
        for (QTableWidget* table : {Breaks, MakeUps, Weeks}) content->addLayout(Lists.at(table));
        content->addWidget(import, 0, Qt::AlignLeft);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("YearPage"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(page);
        // Low enough that the page can shrink and scroll on a small screen instead of forcing the
        // dialog to the full height of its lists.
        scroll->setMinimumSize(std::min(page->sizeHint().width(), 300), 120);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(scroll, 1);
        layout->addWidget(buttons);
        // The vertical scroll bar takes its width from the page, so that width is added to the
        // page's own.
        FitOnScreen(page->sizeHint() + QSize(scroll->verticalScrollBar()->sizeHint().width(), 0));
        // Taken after the last row is filled in, since reject() treats every difference from this
        // list as the user's change.
        Typing = State();
        FirstDay->setFocus();
    }

    // Escape, Cancel and the close button: rows typed are not thrown away unasked.
    void reject() override {
        // The contents are compared, not the fact of editing, so a change typed and then undone
        // closes without a question.
        if (State() != Typing && !Messages.Confirm(Text(TText::YearDiscardQuestion), TMessageBoxes::TAnswer::No))
            return;
        QDialog::reject();
    }

    // Reads the widgets, checks the year, and writes it only when there are no problems. Each
    // failure leaves the dialog open with its contents.
    void accept() override {
        std::vector<TYearProblem> problems;
        const std::optional<TSchoolYear> typed = Typed(problems);
        std::optional<TSchoolYear> checked;
        if (typed && problems.empty()) {
            checked = CheckSchoolYear(*typed, problems);
            // The rows have changed, so everything is read and checked afresh. This ends, because
            // GiveWay() returns true only after removing at least one row.
            if (!problems.empty() && GiveWay()) return accept();
        }
        // One problem at a time: the user is taken to the first, and the next OK finds those that
        // remain.
        if (!problems.empty()) return Refuse(problems.front());
        try {
            WriteSchoolYear(Path, *checked);
        } catch (const EIniFileException& error) {
            // The dialog stays open, so that nothing typed is lost and OK can be tried again.
            Messages.Error(ErrorText(error));
            return;
        }
        QDialog::accept();
    }

private:
    TMessageBoxes& Messages;
    std::string Path;
    QStringList Labels, DayNames;
    TDateField* FirstDay;
    TDateField* LastDay;
    QComboBox* FirstLetter;
    QComboBox* Rule;
    QTableWidget* Breaks;
    QTableWidget* MakeUps;
    QTableWidget* Weeks;
    // The grid of each list with its heading and buttons, entered by Table() and put on the page
    // by the constructor.
    std::map<QTableWidget*, QGridLayout*> Lists;
    QStringList Typing; // what the dialog showed when it opened

    // The year in the file; without one (or with one that cannot be read), the year that
    // runs now (from July, the coming one): 1 September to the Friday before 15 June.
    TSchoolYear Initial(const TDayInfo& today) {
        try {
            // A file without a year is no error and falls through to the default below; one that
            // cannot be read does the same after its message.
            if (std::optional<TSchoolYear> year = ReadSchoolYear(Path).Year) return *year;
        } catch (const EIniReadError& error) {
            Messages.Error(ErrorText(error));
        }
        TSchoolYear year;
        // On 10 March 2026 the month is below 7, so the year began on 1 September 2025; on 1 July
        // 2026 it is the one beginning on 1 September 2026.
        year.FirstDay = {today.Date.Month >= 7 ? today.Date.Year : today.Date.Year - 1, 9, 1};
        // Steps back to a Friday: 15 June 2026 is a Monday, which gives 12 June. When 15 June is
        // itself a Friday, as in 2029, it is kept.
        TDate last{year.FirstDay.Year + 1, 6, 15};
        while (IsoWeekday(last) != 5) last = AddDays(last, -1);
        year.LastDay = last;
        return year;
    }

    TDateField* DateField(const char* name, const TDate& date) {
        auto* edit = new TDateField(ToQDate(date), this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    }

    // As large as the content wants, but never larger than the screen it opens on.
    void FitOnScreen(QSize wanted) {
        wanted += QSize(40, 100); // margins and the button row
        // The owner's screen is preferred, since the dialog is not shown yet when its size is set.
        const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
        // At most nine tenths of the free area: on 1920 by 1040 the dialog gets no larger than
        // 1728 by 936.
        if (shown) wanted = wanted.boundedTo(shown->availableGeometry().size() * 9 / 10);
        resize(wanted);
    }

    // Everything the user can change, to tell whether anything was.
    QStringList State() const {
        QStringList all{FirstDay->text(), LastDay->text(), FirstLetter->currentText(), Rule->currentText()};
        for (const QTableWidget* table : {Breaks, MakeUps, Weeks}) {
            // The row count marks where each list begins in the flat result, so that cells of one
            // list cannot pass for those of another.
            all << QString::number(table->rowCount());
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column) all << Cell(table, row, column);
        }
        return all;
    }

    QComboBox* Choice(const char* name, const QStringList& items, bool second) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        box->setCurrentIndex(second ? 1 : 0);
        return box;
    }

    void AddRow(QFormLayout* form, TLabel label, QWidget* field) {
        auto* caption = PlainLabel(Labels[label], this);
        caption->setBuddy(field);
        // Refuse() also begins its message about a date field with this name.
        field->setAccessibleName(Labels[label]);
        form->addRow(caption, field);
    }

    // A list with its heading and its Add and Remove buttons, named for screen readers
    // by the list they belong to.
    QTableWidget* Table(const char* name, TLabel heading, std::initializer_list<TLabel> columns) {
        // Starts without rows; the constructor, the Add button and the import append them with
        // AddRowTo().
        auto* table = new QTableWidget(0, static_cast<int>(columns.size()), this);
        table->setObjectName(QLatin1String(name));
        QStringList heads;
        for (TLabel c : columns) heads << Labels[c];
        table->setHorizontalHeaderLabels(heads);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->verticalHeader()->setVisible(false);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setTabKeyNavigation(false); // Tab goes on to the buttons; arrows move in the list
        // For the columns that get no delegate of their own, such as a break's name.
        table->setItemDelegate(new TCellDelegate(table));
        // This includes a change of the current cell, so a cell can be typed into without a double
        // click first.
        table->setEditTriggers(QAbstractItemView::AllEditTriggers);
        table->setMinimumWidth(480);
        table->setMinimumHeight(110);
        // As high as its rows ask for, not a fixed screenful: a short list keeps the dialog small.
        table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        // Refuse() names the list by this text, so it must stay readable as the start of a
        // message.
        table->setAccessibleName(Labels[heading]);
        auto* caption = PlainLabel(Labels[heading], this);
        caption->setBuddy(table);
        auto* add = new QPushButton(Labels[AddButton], this);
        add->setObjectName(QLatin1String(name) + QStringLiteral("Add"));
        add->setAccessibleName(Labels[heading] + QStringLiteral(": ") + Labels[AddButton]);
        auto* remove = new QPushButton(Labels[RemoveButton], this);
        remove->setObjectName(QLatin1String(name) + QStringLiteral("Remove"));
        remove->setAccessibleName(Labels[heading] + QStringLiteral(": ") + Labels[RemoveButton]);
        connect(add, &QPushButton::clicked, this, [this, table] { AddEmptyRow(table); });
        connect(remove, &QPushButton::clicked, this, [table] {
            // currentRow() is -1 when no cell is current, as in an empty list.
            if (table->currentRow() >= 0) table->removeRow(table->currentRow());
        });
        auto* grid = new QGridLayout;
        grid->addWidget(caption, 0, 0, 1, 3);
        grid->addWidget(table, 1, 0, 1, 3);
        grid->addWidget(add, 2, 0);
        grid->addWidget(remove, 2, 1);
        grid->setColumnStretch(2, 1);
        Lists[table] = grid;
        return table;
    }

    // Appends at the end, so the new row is rowCount() - 1 afterwards; AddEmptyRow() and
    // ImportHolidays() rely on that. The table owns the items.
    static void AddRowTo(QTableWidget* table, const QStringList& cells) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < cells.size(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }

    // The new row starts with values near the school year, so that the user changes a date rather
    // than typing a whole one. The cursor then goes to its first cell.
    void AddEmptyRow(QTableWidget* table) {
        const QString first = DateText(FromQDate(FirstDay->date()));
        if (table == Breaks) AddRowTo(table, {QString(), first, QString()}); // no end: one day
        if (table == MakeUps) AddRowTo(table, {first, DayNames.value(0), Labels[OwnWeekLetter]});
        // The list is kept by Mondays: a year that begins on Tuesday, 1 September 2026 offers 31
        // August.
        if (table == Weeks) AddRowTo(table, {DateText(MondayOf(FromQDate(FirstDay->date()))), QStringLiteral("A")});
        table->setFocus();
        table->setCurrentCell(table->rowCount() - 1, 0);
    }

    // A cell that was never filled has no item and reads as empty. The blanks around a text are
    // dropped, so they count neither as a change nor as part of a name.
    static QString Cell(const QTableWidget* table, int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text().trimmed() : QString();
    }

    // The year as typed. A cell that does not read is a problem of its row.
    std::optional<TSchoolYear> Typed(std::vector<TYearProblem>& problems) {
        // Stops at the first cell that does not read. Each empty result comes with an entry in
        // problems, which is what accept() goes by before it uses the year.
        TSchoolYear year;
        for (TDateField* field : {FirstDay, LastDay})
            if (!field->date().isValid()) {
                // Row -1 says that the fault is in a date field and not in a list; Refuse() then
                // picks the field by the key.
                problems.push_back({YearSection, field == FirstDay ? KeyFirstDay : KeyLastDay, -1, TYearFault::NotADate, {}});
                return std::nullopt;
            }
        year.FirstDay = FromQDate(FirstDay->date());
        year.LastDay = FromQDate(LastDay->date());
        year.FirstLetter = FirstLetter->currentIndex() == 1 ? 'B' : 'A';
        year.Breaks = Rule->currentIndex() == 1 ? TBreakRule::Hold : TBreakRule::GoOn;
        for (int row = 0; row < Breaks->rowCount(); ++row) {
            const std::string name = ToAnsi(Cell(Breaks, row, 0));
            const std::optional<TDate> from = ParseDate(ToAnsi(Cell(Breaks, row, 1)));
            const QString end = Cell(Breaks, row, 2);
            // An empty end means a break of one day. When the start does not read either, both are
            // empty and the row is refused as not a date.
            const std::optional<TDate> to = end.isEmpty() ? from : ParseDate(ToAnsi(end));
            if (!from || !to) {
                problems.push_back({BreaksSection, name, row, TYearFault::NotADate, {}});
                return std::nullopt;
            }
            // The name becomes a key in the file, where these characters would be read as syntax.
            // ImportHolidays() replaces them, so this concerns names typed by hand.
            if (name.find_first_of("=[]") != std::string::npos) {
                problems.push_back({BreaksSection, name, row, TYearFault::NoName, {}});
                return std::nullopt;
            }
            year.BreakDays.push_back({name, {*from, *to}});
        }
        for (int row = 0; row < MakeUps->rowCount(); ++row) {
            const QString dateText = Cell(MakeUps, row, 0);
            const std::optional<TDate> date = ParseDate(ToAnsi(dateText));
            // indexOf() gives -1 for a text that is no day name, which becomes 0 and is refused
            // below; the third name gives 3, Wednesday.
            const int weekday = static_cast<int>(DayNames.indexOf(Cell(MakeUps, row, 1))) + 1;
            const QString letter = Cell(MakeUps, row, 2);
            if (!date || weekday < 1) {
                // When both cells are wrong, the date is reported first.
                problems.push_back(
                    {MakeUpSection, ToAnsi(dateText), row, date ? TYearFault::NotAWeekday : TYearFault::NotADate, {}});
                return std::nullopt;
            }
            year.MakeUpDays.push_back({*date, weekday, letter == QLatin1String("A") ? 'A'
                                                        : letter == QLatin1String("B") ? 'B'
                                                                                       : char(0)});
        }
        for (int row = 0; row < Weeks->rowCount(); ++row) {
            const QString dateText = Cell(Weeks, row, 0);
            const std::optional<TDate> date = ParseDate(ToAnsi(dateText));
            if (!date) {
                problems.push_back({WeeksSection, ToAnsi(dateText), row, TYearFault::NotADate, {}});
                return std::nullopt;
            }
            // Anything but "B" counts as 'A'; this list has no choice without a letter.
            year.WeekLetters.push_back({*date, Cell(Weeks, row, 1) == QLatin1String("B") ? 'B' : 'A'});
        }
        return year;
    }

    // The message names the list and the row, and the dialog stays at that row.
    void Refuse(const TYearProblem& problem) {
        // No table for a problem of the year itself, which belongs to one of the two date fields.
        QTableWidget* table = problem.Section == BreaksSection   ? Breaks
                              : problem.Section == MakeUpSection ? MakeUps
                              : problem.Section == WeeksSection  ? Weeks
                                                                 : nullptr;
        // Used only when the problem has no row. Every key other than the first day's leads to the
        // last day.
        TDateField* field = problem.Key == KeyFirstDay ? FirstDay : LastDay;
        QString where;
        // Rows count from 0 but are shown from 1: row 2 of a list reads as the list's name, then
        // "3.", then the key in brackets.
        if (table && problem.Row >= 0) {
            where = table->accessibleName() + QStringLiteral(", ") + QString::number(problem.Row + 1) +
                    QStringLiteral(". (") + FromAnsi(problem.Key) + QStringLiteral("): ");
        } else {
            where = field->accessibleName() + QStringLiteral(": ");
        }
        Messages.Error(where + YearFaultText(problem.Fault, problem.Other));
        if (table && problem.Row >= 0) {
            table->setFocus(Qt::OtherFocusReason);
            table->setCurrentCell(problem.Row, 0);
        } else {
            field->setFocus(Qt::OtherFocusReason);
        }
    }

    // The days of a row in the list of breaks, whose dates are in columns 1 and 2. An empty end
    // means one day, as in Typed(); a date that does not read gives no span, and the callers pass
    // over such a row.
    static std::optional<TDateSpan> RowDays(const QTableWidget* table, int row) {
        const std::optional<TDate> from = ParseDate(ToAnsi(Cell(table, row, 1)));
        const QString end = Cell(table, row, 2);
        const std::optional<TDate> to = end.isEmpty() ? from : ParseDate(ToAnsi(end));
        if (!from || !to) return std::nullopt;
        return TDateSpan{*from, *to};
    }

    // Holidays read from a calendar file that fall in the school's own breaks give way to
    // them, all at once on one question, instead of one refusal a row. True when rows went.
    bool GiveWay() {
        // The rows without the import mark are the school's own and are never removed here.
        // Imported rows are compared only with these, so two of them that overlap each other both
        // stay.
        std::vector<int> school;
        for (int row = 0; row < Breaks->rowCount(); ++row)
            if (!Breaks->item(row, 0) || !Breaks->item(row, 0)->data(ImportedRole).toBool()) school.push_back(row);
        QStringList names;
        std::vector<int> overlapping;
        for (int row = 0; row < Breaks->rowCount(); ++row) {
            const QTableWidgetItem* name = Breaks->item(row, 0);
            const std::optional<TDateSpan> days = RowDays(Breaks, row);
            if (!name || !name->data(ImportedRole).toBool() || !days) continue;
            for (int own : school) {
                const std::optional<TDateSpan> ownDays = RowDays(Breaks, own);
                // Both ends belong to a span, so sharing one day is enough: 23 October overlaps a
                // break from 23 to 31 October, while 22 October ends before it begins and does
                // not.
                if (ownDays && !(days->Last < ownDays->First) && !(ownDays->Last < days->First)) {
                    overlapping.push_back(row);
                    names << name->text() + QStringLiteral(" (") + Cell(Breaks, row, 1) + QLatin1Char(')');
                    // One overlap is enough; going on could list the same row twice, and the
                    // removal below would then take out a wrong one.
                    break;
                }
            }
        }
        if (overlapping.empty() ||
            !Messages.Confirm(FillIn(Text(TText::ImportOverlapQuestion),
                                     {QString::number(overlapping.size()), names.join(QStringLiteral(", "))})))
            return false;
        // From the last row to the first: with rows 2 and 5 to remove, taking 2 first would move
        // the other to 4 and leave 5 pointing at a different break.
        for (auto row = overlapping.rbegin(); row != overlapping.rend(); ++row) Breaks->removeRow(*row);
        return true;
    }

    // All-day events of the year become breaks. A holiday the year has twice keeps its
    // name, with its date added only to tell the two apart in the file; one already
    // listed on the same days is not listed again.
    void ImportHolidays() {
        QFileDialog dialog(this, DialogTitle(Text(TText::ImportCaption)), DocumentsFolder(),
                           QStringLiteral("iCalendar (*.ics);;* (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted) return;
        const QString fileName = dialog.selectedFiles().value(0);
        std::string bytes;
        // A holiday calendar is a few kilobytes; a school's own calendar of many years, some hundreds.
        constexpr std::size_t MaxImportedCalendar = 16 << 20;
        try {
            ReadWholeFile(QFile::encodeName(fileName).toStdString(), bytes, MaxImportedCalendar);
        } catch (const EFileError& error) {
            const TWording told = ReadFailure(error, {});
            // The wording's second argument, where it has one, is filled in after the file name;
            // otherwise that place gets an empty text.
            return Messages.Error(FillIn(Text(told.Text), {QDir::toNativeSeparators(fileName),
                                                           told.Args.size() > 1 ? QString::fromLocal8Bit(told.Args[1].c_str())
                                                                                : QString()}));
        }
        // A date field that does not hold a valid date sets no real limit on its side, so the
        // import still works.
        const TDate first = FromQDate(FirstDay->date().isValid() ? FirstDay->date() : QDate(1601, 1, 1));
        const TDate last = FromQDate(LastDay->date().isValid() ? LastDay->date() : QDate(9999, 12, 31));
        QStringList keys, listed; // case-folded keys; "name|first|last" of each row
        auto entry = [](const QString& name, const QString& from, const QString& to) {
            return name.toCaseFolded() + QLatin1Char('|') + from + QLatin1Char('|') + to;
        };
        for (int row = 0; row < Breaks->rowCount(); ++row) {
            keys << Cell(Breaks, row, 0).toCaseFolded();
            // A row whose dates do not read cannot be compared by its days, but its name is still
            // taken and counts in keys.
            if (const std::optional<TDateSpan> days = RowDays(Breaks, row))
                listed << entry(FromAnsi(ShownBreakName({ToAnsi(Cell(Breaks, row, 0)), *days})),
                                DateText(days->First), DateText(days->Last));
        }
        int added = 0;
        for (const TAllDayEvent& event : AllDayEvents(bytes)) {
            // Only events wholly inside the year are taken. In a year ending on 12 June, one from
            // 10 to 14 June is left out, not shortened.
            if (event.Days.First < first || last < event.Days.Last) continue;
            // As a key of its line: Windows-1250, no "=" or brackets.
            QString name = FromAnsi(ToAnsi(QString::fromUtf8(event.Summary.c_str())));
            name.replace(QLatin1Char('='), QLatin1Char('-'))
                .replace(QLatin1Char('['), QLatin1Char('('))
                .replace(QLatin1Char(']'), QLatin1Char(')'));
            name = name.trimmed();
            const QString from = DateText(event.Days.First), to = DateText(event.Days.Last);
            // Compared before a date is added to the name, so that importing the same file again
            // finds its holidays already listed.
            if (listed.contains(entry(name, from, to))) continue;
            listed << entry(name, from, to);
            // A second "Holiday" on 26 December 2026 becomes "Holiday 2026-12-26", and an event
            // without a name gets the date alone. Case is ignored, so "HOLIDAY" counts as the same
            // name.
            if (name.isEmpty() || keys.contains(name.toCaseFolded()))
                name = (name.isEmpty() ? QString() : name + QLatin1Char(' ')) + from;
            keys << name.toCaseFolded();
            AddRowTo(Breaks, {name, from, to});
            // The mark is on the name cell's item, where GiveWay() looks for it; without it the
            // row would count as the school's own.
            Breaks->item(Breaks->rowCount() - 1, 0)->setData(ImportedRole, true);
            ++added;
        }
        // Counts the rows just added, before the question below may remove some of them.
        Messages.Information(FillIn(Text(TText::ImportReport), {QString::number(added)}));
        // The answer needs no handling here: if the rows stay, accept() finds the overlap and asks
        // again.
        GiveWay();
    }
};

} // namespace

// True only when the dialog was accepted, which happens after the year has been written to the
// file, so the caller can take true as the sign to read it again.
bool EditSchoolYear(QWidget* owner, TMessageBoxes& messages, const QString& itemCaption, const std::string& path,
                    const TDayInfo& today) {
    // Without a path there is nowhere to write the year, so no dialog opens and nothing counts as
    // changed.
    if (path.empty()) return false;
    TSchoolYearDialog dialog(owner, messages, DialogTitle(itemCaption), path, today);
    return dialog.exec() == QDialog::Accepted;
}
