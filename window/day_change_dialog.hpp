// The dialog that changes one lesson on one date: a new text, or the lesson cancelled,
// for the date of the cell or a later date of the same weekday and week letter.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A date the dialog offers, and the change saved for that lesson on it.
struct TDayChangeDate {
    QDate Date;
    std::optional<QString> Change; // an empty text: cancelled
};

// What the user chose: the date, and its change (an empty text: cancelled; none: the
// change removed).
struct TDayChangeChoice {
    QDate Date;
    std::optional<QString> Change;
    bool operator==(const TDayChangeChoice&) const = default;
};

class TDayChangeDialog : public QDialog {
public:
    // lesson 0..6; lessonText: the timetable's lesson on these dates; dates: the cell's
    // date first, then later dates of the same weekday and week letter.
    TDayChangeDialog(QWidget* owner, const QString& title, int lesson, const QString& lessonText,
                     std::vector<TDayChangeDate> dates);
    // After Accepted.
    TDayChangeChoice Choice() const { return Chosen; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the user can change and undo: the date, the choice and the text.
    struct TState {
        int DateIndex = 0;
        bool Cancelled = false;
        QString Text;
        bool operator==(const TState&) const = default;
    };
    TState Current() const;
    void Show(const TState& state);
    void Record(bool typing);
    void Undo();
    void Redo();
    void Remove();
    void UpdateControls();

    int Lesson;
    QString LessonText;
    std::vector<TDayChangeDate> Dates;
    QLabel* Heading;
    QComboBox* DateBox;
    QRadioButton* NewText;
    QRadioButton* Cancelled;
    QLineEdit* TextEdit;
    QPushButton* RemoveButton;
    QPushButton* UndoButton;
    std::vector<TState> History; // every state since the dialog opened
    std::size_t Now = 0;
    bool LastWasTyping = false;
    bool Showing = false; // the controls are being set from a state, not by the user
    TDayChangeChoice Chosen;
};

// The date as the dialog shows it: "2027-01-12 (Kedd)".
QString DayChangeDateText(const QDate& date);
