// The printed page saved into a folder that the user may not write to. Root writes
// anywhere, so this runs as an ordinary user (tests/as_user.sh) and fails when still root.
#include "window_test_support.hpp"

#include "print_page.hpp"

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

    // A PDF already there stays as it was, and from the menu the failure is one error
    // box that changes nothing.
    void folderNotWritable() {
        const QString folder = Dir->Path("locked"), old = Dir->Path("locked/old.pdf");
        QVERIFY(QDir(Dir->Path(".")).mkdir("locked"));
        Dir->Write("locked/old.pdf", "an older page");
        const auto unlock =
            qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        const QString message = QString::fromLocal8Bit(ErrorOf([&] { SavePagePdf(old, TPrintedPage{}); }));
        QVERIFY2(message.startsWith("Cannot save " + old + ": "), qPrintable(message));
        QCOMPARE(Dir->Read("locked/old.pdf"), QByteArray("an older page"));

        const QByteArray file = TwoWeekDataFile();
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 2, 2, QStringLiteral("Rajz")));
        const QString fresh = folder + "/new.pdf";
        QString offered;
        AnswerFileDialog(fresh, &offered);
        MenuItem(*form, "PdfMentes1")->trigger();

        QCOMPARE(Boxes.Asked.size(), 1);
        QVERIFY2(Boxes.Asked[0].startsWith("error: Cannot save " + fresh + ": "), qPrintable(Boxes.Asked[0]));
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QVERIFY(form->IsModified());
        QCOMPARE(CellText(*form, 2, 2), QStringLiteral("Rajz"));
        QCOMPARE(Dir->Read(DataFile), file);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"old.pdf"});
    }
};

QTEST_MAIN(PrintPageUserTest)
#include "print_page_user_test.moc"
