/*
 * Gives window tests a program directory, scripted answers to questions, and ways to drive the
 * form and read it back. A TProgramDir resets the program's state to a temporary directory; the
 * test writes its files there, and StartForm then opens the form on them. After that, helpers send
 * key events and clicks to the widgets and turn what these show into strings that can be compared.
 * Dialogs that block are answered by a timer, which has to be set up before the dialog opens.
 */
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "ini.hpp"
#include "lesson_marker.hpp"
#include "program_paths.hpp"
#include "settings.hpp"
#include "timetable.hpp"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

// Answers are used up in order. The default is only recorded, so a test can check it. qFail does
// not leave the function, so an unexpected question is also answered with No to let the program go
// on.
bool TScriptedBoxes::Confirm(const QString& text, TAnswer byDefault) {
    Record("confirm", text);
    Defaults << byDefault;
    if (Answers.empty()) {
        QTest::qFail("a Yes/No question that the test did not expect", __FILE__, __LINE__);
        return false;
    }
    const bool yes = Answers.front();
    Answers.pop_front();
    return yes;
}

void TScriptedBoxes::Record(const char* kind, const QString& text) {
    Asked << QStringLiteral("%1: %2").arg(QLatin1String(kind), text);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TForm1*>(window) && window->isVisible()) ++AskedWhileWindowShown;
}

// The clock stands still: each call gives the same date with a value-initialized time.
TProgramDir::TProgramDir(TDate today) : Clock([today] { return TMoment{today, {}}; }) {
    ResetProgramState(QFile::encodeName(Dir.path()).toStdString());
    if (!QFile::copy(QFile::decodeName(ShippedLanguageFile), Path(LanguageFile)))
        qFatal("cannot copy the language file");
}

std::string TProgramDir::AnsiPath(const QString& name) const { return QFile::encodeName(Path(name)).toStdString(); }

void TProgramDir::Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write a test file");
}

// A file that cannot be opened reads as empty, just like an empty one; Exists tells a missing file
// apart.
QByteArray TProgramDir::Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TProgramDir::Exists(const QString& name) const { return QFile::exists(Path(name)); }

void TProgramDir::Set(const std::string& key, const std::string& value) const {
    TIniFile(SettingsFileName()).WriteString(SettingsSection, key, value);
}

void TProgramDir::WriteOlderSettings() const {
    Set(KeyDataFile, ProgramPaths().DefaultDataFile);
    Set(KeyEvenWeekIsB, "1");
}

// The default marks an absent key, so it is not mistaken for one stored with an empty value.
std::string TProgramDir::Setting(const std::string& key) const {
    return TIniFile(SettingsFileName()).ReadString(SettingsSection, key, "<missing>");
}

// If the program asks to end, the test fails with the status and goes on running. A window that
// does not become active only gives a warning.
std::unique_ptr<TForm1> StartForm(TScriptedBoxes& boxes, const TProgramDir& dir) {
    auto form = std::make_unique<TForm1>(
        boxes,
        [](int status) {
            QTest::qFail(qPrintable(QStringLiteral("the program ended with status %1").arg(status)), __FILE__,
                         __LINE__);
        },
        dir.Handed());
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) qWarning("the window did not become active");
    return form;
}

// Reads the shipped file directly, whatever language the program has loaded; the overload below
// asks the program for its current text.
QString Lang(const char* language, TText id) {
    return FromAnsi(TIniFile(ShippedLanguageFile).ReadString(language, LangKey(TextId(id)), ""));
}

QString Lang(TText id) { return FromAnsi(LangText(id)); }

QString Worded(TText id, const QStringList& args) { return FillIn(Lang(id), args); }

// Checks a message whose second argument, such as a system error, is not known beforehand. "%2" is
// filled in as itself and the text split there: "Cannot open %1: %2" gives "Cannot open /x: " and
// "". The message must start and end with these and be longer than both together, so an empty
// reason does not pass.
bool IsWorded(const QString& message, TText id, const QString& file) {
    const QStringList parts = Worded(id, {QDir::toNativeSeparators(file), QStringLiteral("%2")}).split("%2");
    if (parts.size() == 1) return message == parts[0];
    return message.size() > parts[0].size() + parts[1].size() && message.startsWith(parts[0]) &&
           message.endsWith(parts[1]);
}

// A slot is a length byte followed by the text. Only as many bytes as the text has are
// overwritten, so the file keeps its size and the rest of the slot keeps its old bytes. The text
// must fit the 20 bytes after the length; nothing here checks that.
void PutLesson(QByteArray& file, char week, int day, int lesson, const QByteArray& ansi) {
    const int offset = SlotOffset(week, day, lesson);
    file[offset] = char(ansi.size());
    file.replace(offset + 1, ansi.size(), ansi);
}

QByteArray LessonIn(const QByteArray& file, char week, int day, int lesson) {
    const int offset = SlotOffset(week, day, lesson);
    // Read as unsigned, so a length above 127 does not turn negative.
    return file.mid(offset + 1, quint8(file[offset]));
}

// Each slot takes 21 bytes: a zero length, "filler-" (7) and the slot number padded with dots to
// 13. The lessons are thus empty but have leftover bytes behind the length, which shows up code
// that reads past it.
QByteArray FilledDataFile() {
    QByteArray file;
    for (int slot = 0; slot < DataFileSize / 21; ++slot)
        file += char(0) + QByteArray("filler-").append(QByteArray::number(slot).rightJustified(13, '.'));
    // Lesson 7 is an eighth one, beyond the 0 to 6 that GridTexts reads; its text should not turn
    // up there.
    for (char week : {'A', 'B'})
        for (int day = 0; day < 5; ++day) PutLesson(file, week, day, 7, "hidden " + QByteArray(1, week));
    return file;
}

// Byte D3 is Ó in Windows-1250, so week A, day 0, lesson 3 holds what WeekTexts lists as "Óra
// A03".
QByteArray TwoWeekDataFile() {
    QByteArray file = FilledDataFile();
    for (char week : {'A', 'B'})
        for (int day = 0; day < 5; ++day)
            for (int lesson = 0; lesson < 7; ++lesson)
                PutLesson(file, week, day, lesson,
                          "\xD3ra " + QByteArray(1, week) + QByteArray::number(day) + QByteArray::number(lesson));
    return file;
}

QStringList WeekTexts(char week) {
    QStringList texts;
    for (int day = 0; day < 5; ++day)
        for (int lesson = 0; lesson < 7; ++lesson)
            texts << QStringLiteral("Óra %1%2%3").arg(QLatin1Char(week)).arg(day).arg(lesson);
    return texts;
}

// Days run outside and lessons inside, the same order as in WeekTexts, so the two lists compare
// directly.
QStringList GridTexts(const TForm1& form) {
    QStringList texts;
    for (int day = 0; day < 5; ++day)
        for (int lesson = 0; lesson < 7; ++lesson) texts << CellText(form, day, lesson);
    return texts;
}

QWidget* OpenEditor(TForm1& form, int column, int row) {
    TStringGrid* grid = Grid(form);
    grid->SetCurrentCell(column, row);
    QTest::keyClick(grid, Qt::Key_F2);
    return grid->CellEditor(column, row);
}

// Replaces the cell's text and returns false if no editor opened. Without commit the editor is
// left open with the text in it.
bool TypeInCell(TForm1& form, int column, int row, const QString& text, bool commit) {
    QWidget* editor = OpenEditor(form, column, row);
    if (!editor) return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    // Going by code points keeps surrogate pairs whole: Ó is one UTF-16 unit and goes as a key
    // event, an emoji is two and goes through the input method.
    for (const uint codePoint : text.toUcs4()) {
        const char32_t character = codePoint;
        const QString typed = QString::fromUcs4(&character, 1);
        if (typed.size() == 1) {
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, typed, Qt::NoModifier);
        } else { // beyond the keyboard: what an input method delivers
            QInputMethodEvent event;
            event.setCommitString(typed);
            QApplication::sendEvent(editor, &event);
        }
    }
    if (commit) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor closes through a queued call
    }
    return true;
}

// QCOMPARE finds this overload by the argument's type and frees the returned array itself.
char* toString(const TGridCell& cell) {
    return QTest::toString(QStringLiteral("column %1, row %2").arg(cell.Column).arg(cell.Row));
}

QString CellText(const TForm1& form, int column, int row) { return Grid(form)->Cell(column, row); }

QString AccessibleName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<not accessible>");
}

QString CellName(const TForm1& form, int column, int row) {
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid(form));
    // cellAt takes the row first, unlike the helpers here.
    QAccessibleInterface* cell = grid && grid->tableInterface() ? grid->tableInterface()->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

// The labels' numbers do not follow the lessons: lesson 6 is Label2. The index must be 0 to 6.
QLabel* LessonNumber(const TForm1& form, int lesson) {
    static const char* const names[] = {"Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label2"};
    return Label(form, names[lesson]);
}

// Lessons are counted from 1 in the result: a marker beside index 2 gives "now 3" or "next 3". It
// must lie wholly left of the number, with the centres at most a pixel apart in height.
QString Marked(const TForm1& form) {
    const auto* marker = Find<TLessonMarker>(form, "oramarker");
    if (marker->isHidden()) return QStringLiteral("none");
    for (int lesson = 0; lesson < 7; ++lesson) {
        const QRect number = LessonNumber(form, lesson)->geometry();
        if (std::abs(marker->geometry().center().y() - number.center().y()) <= 1 &&
            marker->geometry().right() < number.left())
            return QStringLiteral("%1 %2").arg(marker->Next() ? "next" : "now").arg(lesson + 1);
    }
    return QStringLiteral("misplaced");
}

// A mode is reported only if both captions and all four flags agree on it; otherwise the result
// spells out each of them, so a failed comparison shows which one differs.
QString Mode(const TForm1& form) {
    const bool shown[] = {!Find<QGroupBox>(form, "ParosParatlan")->isHidden(), !Button(form, "BitBtn1")->isHidden(),
                          !Button(form, "BitBtn2")->isHidden(), Grid(form)->Editing()};
    const QString edit = Button(form, "szerkesztes")->text(), week = Button(form, "hetselect")->text().mid(4);
    if (edit == Lang(TText::EditingCaption) && week == Lang(TText::WeekButtonEditing) &&
        std::all_of(std::begin(shown), std::end(shown), [](bool b) { return b; }))
        return QStringLiteral("editing");
    if (edit == Lang(TText::EditCaption) && week == Lang(TText::WeekButtonViewing) &&
        std::none_of(std::begin(shown), std::end(shown), [](bool b) { return b; }))
        return QStringLiteral("viewing");
    return QStringLiteral("mixed: edit button '%1', week button '%2', box/copy/copy/editing %3%4%5%6")
        .arg(edit, Button(form, "hetselect")->text())
        .arg(shown[0])
        .arg(shown[1])
        .arg(shown[2])
        .arg(shown[3]);
}

QAction* MenuItem(const TForm1& form, const char* name) { return form.findChild<QAction*>(QLatin1String(name)); }

// Returns at once; the timer then fires inside the dialog's own event loop. It looks every 10 ms
// and gives up silently at the 1000th miss, after about 10 s. Destroying the context ends the wait
// too.
void AnswerModal(QObject* context, std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(context);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, wanted = std::move(wanted), answer = std::move(answer), tries = 0]() mutable {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!(modal && wanted(modal)) && ++tries < 1000) return;
                         // Stopped before answering, since the waits below run the event loop and
                         // another tick would answer twice. Deletion is deferred because this code
                         // runs in the timer's own signal.
                         timer->stop();
                         timer->deleteLater();
                         if (!modal || !wanted(modal)) return;
                         if (!QTest::qWaitForWindowActive(modal)) qWarning("the dialog did not become active");
                         // The answer may close and even delete the dialog, hence the guarded
                         // pointer. If it is still the active modal window, it is rejected so that
                         // the code blocked on it can continue.
                         const QPointer<QWidget> open(modal);
                         answer(modal);
                         if (open && open->isVisible() && open == QApplication::activeModalWidget())
                             QMetaObject::invokeMethod(open, "reject");
                     });
    timer->start();
}

// offered is written when the dialog appears, not before this returns, so it must point to
// something that lives until then.
void AnswerFileDialog(const QString& fileName, QString* offered) {
    AnswerDialog<QFileDialog>(nullptr, [fileName, offered](QFileDialog* dialog) {
        *offered = dialog->selectedFiles().value(0);
        if (auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) typed->setText(fileName);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// The file is written first, so that it is in place when the form starts.
std::unique_ptr<TForm1> TFormTest::StartEditing(const QByteArray& file) {
    Dir->Write(DataFile, file);
    auto form = StartForm(Boxes, *Dir);
    Button(*form, "szerkesztes")->click();
    return form;
}

// Follows the tooltip's own choice between plain and rich text: "a < b" stays as it is, "<b>x</b>"
// becomes "x".
QString ShownAsToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}
