#include "calendar_menu.hpp"

#include "calendar_export.hpp"
#include "cp1250.hpp"
#include "dialog_names.hpp"
#include "message_boxes.hpp"
#include "safe_file.hpp"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <ctime>
#include <optional>

namespace {

QDate ToQDate(const TDate& date) { return QDate(date.Year, date.Month, date.Day); }

// The last day to export, from today on; none when the user cancels.
std::optional<QDate> AskLastDay(QWidget* owner, const QString& title, const TDate& today) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("CalendarRange"));
    dialog.setWindowTitle(title);
    auto* lastDay = new QDateEdit(ToQDate(DefaultExportEnd(today)), &dialog);
    lastDay->setObjectName(QStringLiteral("LastDay"));
    lastDay->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lastDay->setCalendarPopup(true);
    lastDay->setMinimumDate(ToQDate(today));
    auto* label = new QLabel(Text(TText::CalendarLastDay), &dialog);
    label->setBuddy(lastDay);
    lastDay->setAccessibleName(label->text());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(label, lastDay);
    layout->addRow(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return lastDay->date();
}

std::string Utf8(const std::string& ansi) { return FromAnsi(ansi).toStdString(); }

} // namespace

void ExportTimetableCalendar(QWidget* owner, TMessageBoxes& messages, const TTimetable& table,
                             const QString& itemCaption) {
    const QString title = DialogTitle(itemCaption);
    const TDate today = Today();
    const std::optional<QDate> lastDay = AskLastDay(owner, title, today);
    if (!lastDay) return;

    TCalendarExport request;
    request.From = today;
    request.To = {lastDay->year(), lastDay->month(), lastDay->day()};
    request.Rule = WeekRuleInUse();
    request.Times = LoadLessonTimes();
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
                request.Lessons[week == 'A' ? 0 : 1][static_cast<std::size_t>(day)][static_cast<std::size_t>(lesson)] =
                    Utf8(GetLesson(table, week, day, lesson));
    request.Title = Utf8(LangText(TText::ProgramTitle));
    request.WeekWord = Utf8(LangText(TText::WeekWord));
    request.Stamp = std::time(nullptr);
    const TCalendarFile file = CalendarFile(request);
    const QString report =
        FillIn(Text(TText::CalendarReport), {QString::number(file.Events), QString::number(file.Untimed)});
    if (file.Events == 0) return messages.Information(report);

    const QString suggested = SuggestedFile(FromAnsi(LangText(TText::ProgramTitle)), QStringLiteral("ics"));
    QFileDialog dialog(owner, title, QFileInfo(suggested).path(), QStringLiteral("iCalendar (*.ics)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString fileName = dialog.selectedFiles().value(0);
    try {
        SafeReplaceFile(QFile::encodeName(fileName).toStdString(), file.Text);
    } catch (const EFileError& error) {
        return messages.Error(FillIn(Text(TText::CannotSave), {QDir::toNativeSeparators(fileName),
                                                               QString::fromLocal8Bit(error.SystemText.c_str())}));
    }
    messages.Information(report);
}
