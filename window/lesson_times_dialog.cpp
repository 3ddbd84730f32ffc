/*
 * Edits the start and end of each lesson and the reminder's lead time in one modal dialog. The
 * constructor fills the fields from the saved settings; OK reads them back as text, has the
 * lessons checked as one set, and writes the times and then the lead time only when that set
 * passes. A wrong time or a failed write is told through the message boxes and leaves the dialog
 * open with what was typed. EditLessonTimes runs the dialog and takes the times from it only once
 * an OK has gone all the way through.
 */
#include "lesson_times_dialog.hpp"

#include "cp1250.hpp"
#include "dialog_names.hpp"
#include "plain_text.hpp"
#include "ini.hpp"
#include "message_boxes.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

class TLessonTimesDialog : public QDialog {
public:
    TLessonTimesDialog(QWidget* owner, TMessageBoxes& messages, const QString& title)
        : QDialog(owner), Messages(messages) {
        setObjectName(QStringLiteral("LessonTimes"));
        setWindowTitle(title);
        // Has no parent yet; addLayout below hands it to the dialog's layout, which then owns it.
        auto* grid = new QGridLayout;
        // A saved value that is wrong is shown as it is, so that OK names it, not drops it.
        const std::array<TTypedTimes, LessonsPerDay> saved = LoadTypedLessonTimes();
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
            const QString number = QString::number(lesson + 1);
            // Makes one field, named for its column and the lesson counted from 1: the first row
            // gets Start1 and End1.
            auto field = [&](const char* name, TText accessibleName, const std::string& value) {
                auto* edit = new QLineEdit(this);
                edit->setObjectName(QLatin1String(name) + number);
                const QString text = FromAnsi(value);
                // Set before the text, since setText cuts at the limit: a saved value of seven
                // characters raises it to 7, while 8:00 leaves it at 5.
                edit->setMaxLength(std::max(5, int(text.size())));
                edit->setPlaceholderText(QStringLiteral("--:--"));
                edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
                edit->setAlignment(Qt::AlignCenter);
                const QString described = FillIn(Text(accessibleName), {number});
                edit->setAccessibleName(described);
                edit->setToolTip(PlainToolTip(described));
                edit->setText(text);
                return edit;
            };
            const TTypedTimes& times = saved[static_cast<std::size_t>(lesson)];
            Starts[lesson] = field("Start", TText::LessonStart, times.Start);
            Ends[lesson] = field("End", TText::LessonEnd, times.End);
            auto* label = PlainLabel(number + QLatin1Char('.'), this);
            label->setBuddy(Starts[lesson]);
            grid->addWidget(label, lesson, 0, Qt::AlignRight);
            grid->addWidget(Starts[lesson], lesson, 1);
            grid->addWidget(PlainLabel(QStringLiteral("\u2013"), this), lesson, 2);
            grid->addWidget(Ends[lesson], lesson, 3);
        }
        // The reminder's lead time, under the times it counts back from.
        Lead = new QSpinBox(this);
        Lead->setObjectName(QStringLiteral("ReminderLead"));
        // The range goes in before the value, which is clamped to it; a new spin box only reaches
        // 99.
        Lead->setRange(0, MaxReminderLead);
        Lead->setValue(LoadReminderLead());
        const QString leadCaption = Text(TText::ReminderLead);
        Lead->setAccessibleName(leadCaption);
        auto* leadLabel = PlainLabel(leadCaption, this);
        leadLabel->setBuddy(Lead);
        auto* leadRow = new QHBoxLayout;
        leadRow->addWidget(leadLabel);
        leadRow->addWidget(Lead);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // accept is virtual, so this reaches the override below.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addLayout(leadRow);
        layout->addWidget(buttons);
        // The dialog keeps the size its contents ask for and cannot be resized.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        Starts[0]->setFocus(); // typing starts at the first lesson
    }

    // Closes the dialog only by the last line; each earlier return leaves it open.
    void accept() override {
        std::array<TTypedTimes, LessonsPerDay> typed;
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
            typed[static_cast<std::size_t>(lesson)] = {ToAnsi(Starts[lesson]->text()), ToAnsi(Ends[lesson]->text())};
        const TTimesCheck check = CheckTypedTimes(typed);
        if (check.Problem != TTimesProblem::None) {
            const TText message =
                check.Problem == TTimesProblem::NotATime ? TText::TimesNotATime : TText::TimesOutOfOrder;
            Messages.Error(FillIn(Text(message), {QString::number(check.Lesson + 1)}));
            // The field to mend: the one that is not a time, else the start.
            QLineEdit* start = Starts[check.Lesson];
            // A start that parses puts the fault in the end: 08:00 with 8x selects the end field.
            // Times out of order select the start.
            QLineEdit* wrong = check.Problem == TTimesProblem::NotATime && ParseClockTime(ToAnsi(start->text()))
                                   ? Ends[check.Lesson]
                                   : start;
            wrong->setFocus(Qt::OtherFocusReason);
            wrong->selectAll();
            return;
        }
        try {
            SaveLessonTimes(check.Times);
            Times = check.Times;
            SaveReminderLead(Lead->value());
        } catch (const EIniFileException& error) {
            Messages.Error(ErrorText(error));
            return;
        }
        QDialog::accept();
    }

    const TLessonTimes& Saved() const { return Times; }

private:
    TMessageBoxes& Messages;
    // Default until a save goes through, so read it only after exec returned Accepted.
    TLessonTimes Times;
    // Indexed by lesson from 0; the dialog owns the fields as their parent.
    QLineEdit* Starts[LessonsPerDay];
    QLineEdit* Ends[LessonsPerDay];
    QSpinBox* Lead;
};

} // namespace

std::optional<TLessonTimes> EditLessonTimes(QWidget* owner, TMessageBoxes& messages, const QString& itemCaption) {
    TLessonTimesDialog dialog(owner, messages, DialogTitle(itemCaption));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Saved();
}

QString SpanText(const TLessonSpan& span) {
    return FromAnsi(FormatClockTime(span.Start)) + QStringLiteral("\u2013") + FromAnsi(FormatClockTime(span.End));
}
