// The two dialogs of a shared timetable: where to publish it, and what to follow.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the folder to publish to (a mounted share, or a web server's document folder).
// Stop publishing closes it with Rejected and StopPublishing() true.
class TPublishDialog : public QDialog {
    Q_OBJECT
public:
    TPublishDialog(QWidget* owner, const QString& folder);
    QString Folder() const;
    bool StopPublishing() const { return Stop; }
    QLineEdit* FolderField() const { return Field; }

private:
    QLineEdit* Field;
    bool Stop = false;
};

// Asks for a published folder: its path or its http(s):// address. A plain http:// address
// is accepted, with a warning under the field. Shows the time of the publication in use
// and the last check's failure. Unsubscribe closes it with Rejected and Unsubscribing() true.
class TSubscribeDialog : public QDialog {
    Q_OBJECT
public:
    TSubscribeDialog(QWidget* owner, const QString& source, const QString& updated, const QString& failure);
    QString Source() const;
    bool Unsubscribing() const { return Unsubscribe; }
    QLineEdit* SourceField() const { return Field; }
    QLabel* HttpWarning() const { return Warning; }
    QPushButton* OkButton() const { return Ok; }

private:
    void SourceEdited();
    QLineEdit* Field;
    QLabel* Warning;
    QWidget* WarningRow; // the warning and its icon
    QPushButton* Ok;
    bool Unsubscribe = false;
};
