// The printed page saved into a folder that the user may not write to. Root writes
// anywhere, so this runs as an ordinary user (tests/as_user.sh) and fails when still root.
#include "window_test_support.hpp"

#include "print/print_page.hpp"

#include <QAction>
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <optional>
#include <unistd.h>

class PrintPageUserTest : public TFormTest {
    Q_OBJECT

    // With nothing of the real user's settings. Made by initTestCase: a run that only
    // lists the tests ends without destroying this object.
    std::optional<QTemporaryDir> Home;

private slots:
    void initTestCase() {
        QVERIFY2(geteuid() != 0 && getegid() != 0, "still root: the drop to an ordinary user did not happen");
        Home.emplace();
        qputenv("HOME", QFile::encodeName(Home->path()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A PDF already there that the user may not write stays as it was; one that the
    // user may write is written in place, as the timetable is. From the menu a new PDF
    // fails with one error box that changes nothing.
    void folderNotWritable() {
        const QString folder = Dir->Path("locked"), old = Dir->Path("locked/old.pdf");
        const QString kept = Dir->Path("locked/kept.pdf");
        QVERIFY(QDir(Dir->Path(".")).mkdir("locked"));
        Dir->Write("locked/old.pdf", "an older page");
        Dir->Write("locked/kept.pdf", "a protected page");
        QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner));
        const auto unlock =
            qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "Magyar";

        const QString message = QString::fromLocal8Bit(ErrorOf([&] { SavePagePdf(kept, TPrintedPage{}); }));
        QCOMPARE(message, Worded(TText::CannotSave, {kept, QStringLiteral("Permission denied")}));
        QCOMPARE(Dir->Read("locked/kept.pdf"), QByteArray("a protected page"));
        SavePagePdf(old, TPrintedPage{});
        QVERIFY(Dir->Read("locked/old.pdf").startsWith("%PDF-"));

        const QByteArray file = TwoWeekDataFile();
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 2, 2, QStringLiteral("Rajz")));
        const QString fresh = folder + "/new.pdf";
        QString offered;
        AnswerFileDialog(fresh, &offered);
        MenuItem(*form, "PdfMentes1")->trigger();

        QCOMPARE(Boxes.Asked.size(), 1);
        QVERIFY2(IsWorded(Boxes.Asked[0].mid(7), TText::CannotSave, fresh), qPrintable(Boxes.Asked[0]));
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QVERIFY(form->IsModified());
        QCOMPARE(CellText(*form, 2, 2), QStringLiteral("Rajz"));
        QCOMPARE(Dir->Read(DataFile), file);
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"kept.pdf", "old.pdf"}));
    }
};

QTEST_MAIN(PrintPageUserTest)
#include "print_page_user_test.moc"
