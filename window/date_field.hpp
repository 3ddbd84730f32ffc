// The one date field of every dialog. Typed as people write dates: "2027-06-18",
// "2027.06.18." or "20270618", character by character, with no section that jumps
// ahead of the typing; Alt+Down (or the button in the field) opens a calendar.
#pragma once

#include <QDate>
#include <QLineEdit>

class TDateField : public QLineEdit {
    Q_OBJECT
public:
    // The calendar opens on `date` while nothing that is a date is typed.
    TDateField(const QDate& date, QWidget* parent);

    // The date typed; invalid while the text is not a date or is out of range.
    QDate date() const;
    void setDate(const QDate& date);
    QDate minimumDate() const { return Minimum; }
    QDate maximumDate() const { return Maximum; }
    void setMinimumDate(const QDate& date) { Minimum = date; }
    void setMaximumDate(const QDate& date) { Maximum = date; }
    // Opens the calendar at the date typed, or else the field's first date (or the nearest allowed one).
    void ShowCalendar();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QDate Minimum{1601, 1, 1}, Maximum{9999, 12, 31};
    QDate Start;
};

// The text as a date, in any of the forms TDateField takes; invalid when it is none.
QDate ParseTypedDate(const QString& text);
