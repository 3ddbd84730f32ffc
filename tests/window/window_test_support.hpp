// What the window tests share: scripted message boxes, a fresh program directory
// with the shipped language file and a set date, the window's controls by name, and
// typing through the grid's editor.
#pragma once

#include "calendar.hpp"
#include "language.hpp"
#include "fancy_button.hpp"
#include "main_form.hpp"
#include "message_boxes.hpp"
#include "grid/string_grid.hpp"
#include "test_common.hpp"

#include <QByteArray>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

class QAction;

// Records every box as "kind: text" and answers the Yes/No boxes from a queue.
class TScriptedBoxes : public TMessageBoxes {
public:
    std::deque<bool> Answers; // true answers Yes
    QStringList Asked;
    QList<TAnswer> Defaults; // of the Yes/No boxes, in the order asked
    int AskedWhileWindowShown = 0;

    void Information(const QString& text) override { Record("information", text); }
    using TMessageBoxes::Confirm;
    bool Confirm(const QString& text, TAnswer byDefault) override;
    void Error(const QString& text) override { Record("error", text); }
    void Plain(const QString& text) override { Record("plain", text); }

private:
    void Record(const char* kind, const QString& text);
};

// A program directory of its own for one test, with the core's state as at start.
class TProgramDir {
public:
    explicit TProgramDir(TDate today = TestToday);
    // What the program's clock reads: midnight of today until the test sets another.
    TClock Clock;
    // The clock to hand the program: it reads Clock as the test last set it.
    TClock Handed() const {
        return [this] { return Clock(); };
    }
    QString Path(const QString& name) const { return Dir.filePath(name); }
    std::string AnsiPath(const QString& name) const;
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;
    bool Exists(const QString& name) const;
    // Writes a value of the settings file's "Default" section before the program starts.
    void Set(const std::string& key, const std::string& value) const;
    std::string Setting(const std::string& key) const;
    // The settings file the older program's first start left: no "Hétfőtől" key, so its
    // day-of-year weeks hold.
    void WriteOlderSettings() const;

private:
    QTemporaryDir Dir;
};

// The fixture of the form tests: a fresh program directory and unanswered boxes for each test.
class TFormTest : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<TProgramDir> Dir;
    TScriptedBoxes Boxes;

    // The window on this data file, in edit mode.
    std::unique_ptr<TForm1> StartEditing(const QByteArray& file);

private slots:
    void init() {
        Boxes = {};
        Dir = std::make_unique<TProgramDir>();
    }
    void cleanup() { Dir.reset(); }
};

// Starts the real window and waits until it is active; ending the program fails the test.
std::unique_ptr<TForm1> StartForm(TScriptedBoxes& boxes, const TProgramDir& dir);

// A control of the window by the name the form gives it ("hetselect", "dsiplord").
template <class T = QWidget> T* Find(const TForm1& form, const char* name) {
    T* control = form.findChild<T*>(QLatin1String(name));
    if (!control) qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
    return control;
}
inline TFancyButton* Button(const TForm1& form, const char* name) { return Find<TFancyButton>(form, name); }
inline QLabel* Label(const TForm1& form, const char* name) { return Find<QLabel>(form, name); }
inline TStringGrid* Grid(const TForm1& form) { return Find<TStringGrid>(form, "dsiplord"); }
// How QCOMPARE shows a cell.
char* toString(const TGridCell& cell);

// The characters a tool tip (or a label left to guess its format) shows for its text, as
// Qt's label lays it out: markup taken as rich text, anything else as it is.
QString ShownAsToolTip(const QString& tip);

// A text of the shipped language file, in the given language.
QString Lang(const char* language, TText id);
// In the language in use now.
QString Lang(TText id);
// The message the program words with that text and those parts, in the language in use.
QString Worded(TText id, const QStringList& args);
// Whether the message is that text naming the file, with some reason of the system's in
// the place of a %2.
bool IsWorded(const QString& message, TText id, const QString& file);

// The data file, byte for byte.
void PutLesson(QByteArray& file, char week, int day, int lesson, const QByteArray& ansi);
QByteArray LessonIn(const QByteArray& file, char week, int day, int lesson);
// Every slot empty but full of filler that a save must leave alone, and slot 8 of
// every day holding text that no edit may touch.
QByteArray FilledDataFile();

// FilledDataFile with every lesson of both weeks named "Óra <week><day><lesson>".
QByteArray TwoWeekDataFile();
QStringList WeekTexts(char week); // those names, by column, then row
QStringList GridTexts(const TForm1& form);

// Opens the grid's cell editor with F2, as the user does; null when editing is off.
QWidget* OpenEditor(TForm1& form, int column, int row);
// Replaces the cell's text by typing into its editor; leaves the editor open unless commit.
bool TypeInCell(TForm1& form, int column, int row, const QString& text, bool commit = true);
QString CellText(const TForm1& form, int column, int row);
// What a screen reader announces for a widget.
QString AccessibleName(QObject* object);
// What a screen reader announces for a cell of the grid.
QString CellName(const TForm1& form, int column, int row);
// "editing" or "viewing" when every sign of the mode agrees (edit button caption,
// week button caption, grid editing, parity box and copy buttons), else what was seen.
QString Mode(const TForm1& form);

// The number of lesson 0..6 at the grid's left.
QLabel* LessonNumber(const TForm1& form, int lesson);
// "none", or "now <lesson>" / "next <lesson>" (1..7) as the marker shows it; "misplaced"
// when it stands beside no lesson number.
QString Marked(const TForm1& form);

// An item of the window's pop-up menu by name ("PdfMentes1"); null when there is none.
QAction* MenuItem(const TForm1& form, const char* name);
// Hands the next modal widget that is wanted to answer once it is open and active,
// within ten seconds (while context lives, when given). A dialog the answer leaves open
// is cancelled, so that a test that goes wrong fails instead of waiting for ever.
void AnswerModal(QObject* context, std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> answer);
// The same for the next modal dialog of type T.
template <class T> void AnswerDialog(QObject* context, std::function<void(T*)> answer) {
    AnswerModal(
        context, [](QWidget* modal) { return dynamic_cast<T*>(modal) != nullptr; },
        [answer = std::move(answer)](QWidget* modal) { answer(dynamic_cast<T*>(modal)); });
}
// Answers the next file dialog by typing fileName, and tells which file it offered.
void AnswerFileDialog(const QString& fileName, QString* offered);
