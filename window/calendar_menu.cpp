/*
 * Builds calendar exports of the timetable and writes them in two ways: once, to a file and range
 * the user picks, or again and again to one kept file whose name and on/off state live in the
 * settings. Both ways start from CalendarRequest, which gathers the document's data and turns its
 * Windows-1250 texts into UTF-8. The single export then adds a range, the timetable's identifier
 * and the record of earlier exports before the file's content is made. The kept calendar passes
 * its request on without these, and UpdateKeptCalendar reads its settings anew at each call.
 */
#include "calendar_menu.hpp"
#include "plain_text.hpp"

#include "document.hpp"

#include "calendar_export.hpp"
#include "cp1250.hpp"
#include "date_field.hpp"
#include "day_changes.hpp"
#include "dialog_names.hpp"
#include "ini.hpp"
#include "message_boxes.hpp"
#include "qt_date.hpp"
#include "refresh.hpp"
#include "safe_file.hpp"
#include "settings.hpp"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <ctime>
#include <optional>

namespace {


struct TRange {
    QDate LastDay;
    bool WholeWeek = false;
};

// The last day to export, from today on, and whether the export begins on the first day
// of the week shown; none when the user cancels.
std::optional<TRange> AskLastDay(QWidget* owner, const QString& title, const TDate& today) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("CalendarRange"));
    dialog.setWindowTitle(title);
    auto* lastDay = new TDateField(ToQDate(DefaultExportEnd(today)), &dialog);
    lastDay->setObjectName(QStringLiteral("LastDay"));
    // These limits also decide what counts as a date: the field's date() is invalid for a day
    // before today or after the last export day, even when it is well formed.
    lastDay->setMinimumDate(ToQDate(today));
    lastDay->setMaximumDate(ToQDate(LastExportDay(today)));
    auto* label = PlainLabel(Text(TText::CalendarLastDay), &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(lastDay);
    lastDay->setAccessibleName(label->text());
    auto* wholeWeek = new QCheckBox(Text(TText::CalendarWholeWeek), &dialog);
    wholeWeek->setObjectName(QStringLiteral("WholeWeek"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A day that is not a date, or is out of range, cannot be taken.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Follows the text, not finished input, so OK goes grey while a date is half typed and comes
    // back with the last digit that completes it.
    QObject::connect(lastDay, &QLineEdit::textChanged, ok, [ok, lastDay] { ok->setEnabled(lastDay->date().isValid()); });
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(label, lastDay);
    layout->addRow(wholeWeek);
    layout->addRow(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return TRange{lastDay->date(), wholeWeek->isChecked()};
}

std::string Utf8(const std::string& ansi) { return FromAnsi(ansi).toStdString(); }

} // namespace

TDayChangeMap Utf8Changes(const TDayChangeMap& changes) {
    // Works on a copy, so the document's own changes stay in Windows-1250. Lessons without a
    // change are skipped and stay without one.
    TDayChangeMap utf8 = changes;
    for (auto& [date, day] : utf8)
        for (auto& change : day)
            if (change) *change = Utf8(*change);
    return utf8;
}

TCalendarExport CalendarRequest(const TDocument& document, const TTimetable& table, const TMoment& now) {
    TCalendarExport request;
    request.Calendar = document.Calendar();
    request.Times = document.Times();
    // Week A fills the first index as 0 and week B as 1. The lessons come from the table handed
    // in, not from the document, so the caller decides between the stored timetable and one still
    // being edited.
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
                request.Lessons[week == 'A' ? 0 : 1][static_cast<std::size_t>(day)][static_cast<std::size_t>(lesson)] =
                    Utf8(GetLesson(table, week, day, lesson));
    request.Title = Utf8(LangText(TText::ProgramTitle));
    request.WeekWord = Utf8(LangText(TText::WeekWord));
    request.Stamp = LocalSeconds(now);
    request.Changes = Utf8Changes(document.DayChanges());
    return request;
}

void UpdateKeptCalendar(TMessageBoxes& messages, const TDocument& document, const TMoment& now) {
    TKeptCalendar kept;
    TCalendarExport request;
    try {
        kept = LoadKeptCalendar();
        // Switched off is the quiet case: nothing is gathered or written, so callers need not
        // check the setting first.
        if (!kept.On) return;
        // Takes the stored timetable, so text typed but not yet saved does not reach the kept
        // file.
        request = CalendarRequest(document, document.Stored, now);
    } catch (const EIniReadError&) {
        // The window tells of a settings or changes file it cannot read; a calendar
        // written without the day's changes would show cancelled lessons, so the file
        // stays as it was.
        return;
    }
    // Separate from the block above because failures differ: one while reading the settings or
    // changes is passed over here, while one in writing the calendar is told to the user.
    try {
        WriteKeptCalendar(kept.File, std::move(request), now.Date);
    } catch (const std::exception& error) {
        messages.Error(ErrorText(error));
    }
}

bool ChooseKeptCalendar(QWidget* owner, TMessageBoxes& messages, const TDocument& document, bool on,
                        const QString& itemCaption, const TMoment& now) {
    // Loaded even when switching off, since the whole record is saved back: the file name stays in
    // it and is offered the next time the item is switched on.
    TKeptCalendar kept = LoadKeptCalendar();
    if (on) {
        const QString title = DialogTitle(itemCaption);
        const QString suggested = kept.File.empty()
                                      ? SuggestedFile(FromAnsi(LangText(TText::ProgramTitle)), QStringLiteral("ics"))
                                      : QFile::decodeName(kept.File.c_str());
        QFileDialog dialog(owner, title, QFileInfo(suggested).path(), QStringLiteral("iCalendar (*.ics)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("ics"));
        dialog.selectFile(suggested);
        // Nothing has been saved yet, so cancelling leaves both the old file name and the old
        // state in force.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        kept.File = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    }
    kept.On = on;
    // Must come before the update, which loads the settings itself and would find the calendar
    // still off, or the old file name. If writing the calendar then fails, the user is told, but
    // the item stays on and the result is still true.
    SaveKeptCalendar(kept);
    if (on) UpdateKeptCalendar(messages, document, now);
    return true;
}

void ExportTimetableCalendar(QWidget* owner, TMessageBoxes& messages, const TDocument& document,
                             const TTimetable& table, const QString& itemCaption, const TMoment& now) {
    const QString title = DialogTitle(itemCaption);
    const TDate today = now.Date;
    const std::optional<TRange> range = AskLastDay(owner, title, today);
    if (!range) return;
    const QDate& lastDay = range->LastDay;

    TCalendarExport request;
    try {
        request = CalendarRequest(document, table, now);
        // Needs the calendar that CalendarRequest filled in, because the start of the week shown
        // depends on it when the whole week is wanted.
        request.From = ExportStart(today, request.Calendar, range->WholeWeek);
        request.To = FromQDate(lastDay);
        request.TimetableId = TimetableId();
        // Looked up by the identifier set just above, so that only this timetable's earlier events
        // are considered for cancelling.
        request.Earlier = ReadExportRecord(ExportRecordFile(), request.TimetableId);
    } catch (const std::exception& error) {
        return messages.Error(ErrorText(error));
    }
    // The content is made before a file is asked for, so an export with nothing in it ends without
    // a file dialog. With 0 events and 3 cancelled ones the export still goes on.
    const TCalendarFile file = CalendarFile(request);
    const QString report =
        FillIn(Text(TText::CalendarReport), {QString::number(file.Events), QString::number(file.Untimed)});
    // Events of an earlier export to cancel are worth a file even with no lesson left.
    if (file.Events == 0 && file.Cancelled == 0) return messages.Information(report);

    const QString suggested = SuggestedFile(FromAnsi(LangText(TText::ProgramTitle)), QStringLiteral("ics"));
    QFileDialog dialog(owner, title, QFileInfo(suggested).path(), QStringLiteral("iCalendar (*.ics)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString fileName = dialog.selectedFiles().value(0);
    try {
        SaveCalendar(QFile::encodeName(fileName).toStdString(), file, request.TimetableId, today);
    } catch (const EFileError& error) {
        // Only the wording and the system's reason are taken from the failure. The file is named
        // as the user chose it, with the platform's separators, and a wording without a second
        // argument gets an empty reason.
        const TWording told = SaveFailure(error, {});
        return messages.Error(FillIn(Text(told.Text), {QDir::toNativeSeparators(fileName),
                                                       told.Args.size() > 1 ? QString::fromLocal8Bit(told.Args[1].c_str())
                                                                            : QString()}));
    } catch (const EIniFileException& error) {
        return messages.Error(ErrorText(error));
    }
    // Reached only after a successful save, so the counts are not reported for a file that was not
    // written.
    messages.Information(report);
}
