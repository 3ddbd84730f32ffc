// The window's modal message boxes, behind an interface so that tests can answer them.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class TMessageBoxes {
public:
    enum class TAnswer { Yes, No };

    virtual ~TMessageBoxes() = default;
    virtual void Information(const QString& text) = 0; // information icon, OK
    // Confirmation icon, Yes / No; true for Yes. Enter gives the default answer.
    virtual bool Confirm(const QString& text, TAnswer byDefault) = 0;
    bool Confirm(const QString& text) { return Confirm(text, TAnswer::Yes); }
    virtual void Error(const QString& text) = 0; // error icon, OK
    virtual void Plain(const QString& text) = 0; // no icon, OK
};

// Real Qt message boxes, titled in the language in use. A carriage return in a text
// breaks the line, as on Windows.
class TQtMessageBoxes : public TMessageBoxes {
public:
    // The boxes are centred over the owner while it is on screen.
    void SetOwner(QWidget* owner) { Owner = owner; }

    using TMessageBoxes::Confirm;
    void Information(const QString& text) override;
    bool Confirm(const QString& text, TAnswer byDefault) override;
    void Error(const QString& text) override;
    void Plain(const QString& text) override;

private:
    QWidget* Owner = nullptr;
};

// The heading and the first lines of a list, one a line, and how many more there are: a
// box of a file's faults stays readable however many lines the file has wrong.
QString FirstLines(const QString& heading, const QStringList& lines);
