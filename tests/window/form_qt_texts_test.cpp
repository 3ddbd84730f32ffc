// Qt's own boxes and dialogs speak the language chosen in the window: the real message
// boxes, with their titles and default buttons, and the real file dialog, answered by
// the test.
#include "window_test_support.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {


QString Plain(QString caption) { return caption.remove(QLatin1Char('&')); }

// Answers every message box that opens from now on with No, or OK, and keeps the titles
// of all of them.
class TBoxTitles {
public:
    TBoxTitles() {
        Poll.setInterval(10);
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
                Titles << box->windowTitle();
                box->button(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok)->click();
            }
        });
        Poll.start();
    }
    QStringList Titles;

private:
    QTimer Poll;
};

class TForm {
public:
    TQtMessageBoxes Boxes;
    std::unique_ptr<TForm1> Window;

    TForm() {
        Window = std::make_unique<TForm1>(
            Boxes,
            [](int status) {
                QTest::qFail(qPrintable(QStringLiteral("the program ended with status %1").arg(status)), __FILE__,
                             __LINE__);
            },
            [] { return TMoment{TestToday, {}}; });
        Boxes.SetOwner(Window.get());
        Window->show();
        if (!QTest::qWaitForWindowExposed(Window.get())) qWarning("the window was not shown");
    }

    // Types, then leaves edit mode: the save question comes up and is answered No.
    // Gives the captions of its buttons.
    QStringList SaveQuestionButtons() {
        Button(*Window, "szerkesztes")->click();
        if (!TypeInCell(*Window, 0, 0, QStringLiteral("Rajz"))) return {QStringLiteral("the cell did not open")};
        QStringList captions;
        AnswerDialog<QMessageBox>(nullptr, [&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons()) captions << Plain(button->text());
            box->button(QMessageBox::No)->click();
        });
        Button(*Window, "szerkesztes")->click();
        return captions;
    }

    // The save dialog of "Save as PDF...", cancelled: its captions for the file name,
    // the folder, saving and cancelling.
    QStringList FileDialogCaptions() {
        QStringList captions;
        AnswerDialog<QFileDialog>(nullptr, [&](QFileDialog* dialog) {
            for (auto label : {QFileDialog::FileName, QFileDialog::LookIn, QFileDialog::Accept, QFileDialog::Reject})
                captions << Plain(dialog->labelText(label));
            dialog->reject();
        });
        Menu("PdfMentes1");
        return captions;
    }

    void Menu(const char* item) { Find<QAction>(*Window, item)->trigger(); }
};

const QStringList HungarianButtons{QStringLiteral("Igen"), QStringLiteral("Nem")};
const QStringList EnglishButtons{QStringLiteral("Yes"), QStringLiteral("No")};

} // namespace

class FormQtTextsTest : public TFormTest {
    Q_OBJECT

private slots:
    // Each language's boxes from its start, and after a switch in the menu, for the
    // next box.
    void boxesSpeakTheLanguageInUse() {
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Set("Nyelv", "Magyar");
        TForm form;
        QCOMPARE(form.SaveQuestionButtons(), HungarianButtons);
        QCOMPARE(form.FileDialogCaptions(), QStringList({QStringLiteral("Fájl neve:"), QStringLiteral("Keresés itt:"),
                                                         QStringLiteral("Mentés"), QStringLiteral("Mégse")}));
        form.Menu("Angol1");
        QCOMPARE(form.SaveQuestionButtons(), EnglishButtons);
        QCOMPARE(form.FileDialogCaptions(), QStringList({QStringLiteral("File name:"), QStringLiteral("Look in:"),
                                                         QStringLiteral("Save"), QStringLiteral("Cancel")}));
        form.Menu("Magyar1");
        QCOMPARE(form.SaveQuestionButtons(), HungarianButtons);
    }

    // Every kind of box bears a title in the language in use; the plain box the program's.
    void boxTitlesSpeakTheLanguageInUse_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Magyar") << "Magyar";
        QTest::newRow("English") << "English";
    }
    void boxTitlesSpeakTheLanguageInUse() {
        QFETCH(QString, language);
        auto title = [&](TText id) { return Lang(qPrintable(language), id); };
        Dir->Set("Nyelv", language.toStdString());
        TBoxTitles boxes;
        {
            TForm form; // no data file: information, then edit mode
            QVERIFY(Button(*form.Window, "szerkesztes")->isVisible());
            Button(*form.Window, "szerkesztes")->click(); // nothing typed: plain
            QVERIFY(TypeInCell(*form.Window, 0, 0, QStringLiteral("Rajz")));
            Button(*form.Window, "szerkesztes")->click(); // the save question, answered No
        }
        QCOMPARE(boxes.Titles, QStringList({title(TText::InformationTitle), title(TText::ProgramTitle),
                                            title(TText::ConfirmTitle), title(TText::InformationTitle)}));
        Dir->Write(DataFile, TwoWeekDataFile().left(100));
        TForm form; // a short data file: an error
        QCOMPARE(boxes.Titles.mid(4), QStringList{title(TText::ErrorTitle)});
    }

    // The close question in edit mode has No for its default button: Enter keeps the
    // window and the typing. The save question keeps Yes.
    void enterOnTheCloseQuestionKeepsTheWindow() {
        Dir->Write(DataFile, TwoWeekDataFile());
        TForm form;
        Button(*form.Window, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form.Window, 1, 1, QStringLiteral("Kémia")));
        QStringList defaults;
        auto pressEnter = [&](QMessageBox* box) {
            defaults << Plain(box->defaultButton() ? box->defaultButton()->text() : QStringLiteral("none"));
            QTest::keyClick(box, Qt::Key_Return);
        };
        AnswerDialog<QMessageBox>(nullptr, pressEnter);
        form.Window->close();
        QVERIFY(form.Window->isVisible());
        QCOMPARE(Mode(*form.Window), QStringLiteral("editing"));
        QCOMPARE(CellText(*form.Window, 1, 1), QStringLiteral("Kémia"));

        AnswerDialog<QMessageBox>(nullptr, pressEnter);
        Button(*form.Window, "szerkesztes")->click();
        QCOMPARE(LessonIn(Dir->Read(DataFile), 'A', 1, 1), QByteArray("K\xE9mia"));
        QCOMPARE(defaults, QStringList({QStringLiteral("Nem"), QStringLiteral("Igen")}));
    }

    // A language file that names no locale for the language keeps Qt's English.
    void languageWithoutLocaleKeepsQtEnglish() {
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Set("Nyelv", "Magyar");
        TForm form;
        QCOMPARE(form.SaveQuestionButtons(), HungarianButtons);
        QByteArray languageFile = Dir->Read(LanguageFile);
        QVERIFY(languageFile.contains("00027=hu_HU\r\n"));
        Dir->Write(LanguageFile, languageFile.replace("00027=hu_HU\r\n", ""));
        form.Menu("Magyar1");
        QCOMPARE(Button(*form.Window, "szerkesztes")->text(), Lang("Magyar", TText::EditCaption)); // still Hungarian
        QCOMPARE(form.SaveQuestionButtons(), EnglishButtons);
    }
};

QTEST_MAIN(FormQtTextsTest)
#include "form_qt_texts_test.moc"
