/*
 * Lets the user type a date freely or pick it from a pop-up calendar. The text is the only record
 * of the current date: date() parses it afresh at each call, and the calendar hands its pick back
 * through setDate. The limits are applied when reading, not when typing.
 */
#include "date_field.hpp"

#include "cp1250.hpp"
#include "qt_date.hpp"
#include "school_year.hpp"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

QDate ParseTypedDate(const QString& text) {
    QString typed = text.trimmed();
    // The compact form has no separators to tell year from month: only all eight digits.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // Rewrites 20270618 as 2027-06-18 for ParseDate. Seven digits such as 2027618 do not match and
    // are passed on unchanged.
    if (const QRegularExpressionMatch m = compact.match(typed); m.hasMatch())
        typed = m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3);
    const std::optional<TDate> date = ParseDate(typed.toStdString());
    return date ? ToQDate(*date) : QDate();
}

TDateField::TDateField(const QDate& date, QWidget* parent) : QLineEdit(parent), Start(date) {
    // Digits and the separators of the forms taken; anything else is no date.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 .\\-]{0,14}")), this));
    setPlaceholderText(QStringLiteral("2027-06-18"));
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("2027-06-18__")) + 40);
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText));
    connect(calendar, &QAction::triggered, this, &TDateField::ShowCalendar);
    setDate(date);
}

QDate TDateField::date() const {
    const QDate d = ParseTypedDate(text());
    // With a minimum of 2026-09-01, the text 2026-08-31 parses but still gives an invalid date,
    // which callers must check for.
    return d.isValid() && d >= Minimum && d <= Maximum ? d : QDate();
}

void TDateField::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

void TDateField::keyPressEvent(QKeyEvent* event) {
    // The modifiers must match exactly, so Alt+F4 is not taken for F4.
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// A date read in another form is shown as the others are, once the user moves on.
void TDateField::focusOutEvent(QFocusEvent* event) {
    // Parsed without the limits, so a date out of range is tidied too; text that is no date stays
    // for the user to correct.
    const QDate d = ParseTypedDate(text());
    if (d.isValid()) setDate(d);
    QLineEdit::focusOutEvent(event);
}

void TDateField::ShowCalendar() {
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setDateRange(Minimum, Maximum);
    const QDate typed = ParseTypedDate(text());
    const QDate shown = typed.isValid() ? typed : Start.isValid() ? Start : Minimum;
    // The calendar must open on a day it allows: with a minimum of 2026-09-10, a typed 2026-09-01
    // opens it on the 10th.
    calendar->setSelectedDate(std::clamp(shown, Minimum, Maximum));
    calendar->setAccessibleName(accessibleName());
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar);
    // Only an activated day is taken over; closing the pop-up in another way leaves the text as it
    // was.
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate& picked) {
        setDate(picked);
        popup->close();
        setFocus(Qt::PopupFocusReason);
    });
    // The pop-up is a window of its own, so the field's lower left corner is given in screen
    // coordinates.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}
