// A timetable saved in place (its folder takes no new files) whose sync fails after the
// new bytes are there: the box says so, and the next save does not ask about a change
// made "since" by the same edit. Root writes anywhere, so this runs as an ordinary user
// (tests/as_user.sh) and fails when still root.
#include "window_test_support.hpp"

#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <dlfcn.h>
#include <unistd.h>

namespace {

int SyncsToFail = 0; // the next fsync calls fail with EIO

} // namespace

extern "C" int fsync(int fd) {
    static auto* const real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (SyncsToFail > 0) {
        --SyncsToFail;
        errno = EIO;
        return -1;
    }
    return real(fd);
}

class FormSyncUserTest : public TFormTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(geteuid() != 0 && getegid() != 0, "still root: the drop to an ordinary user did not happen");
    }

    void failedSyncIsToldAndTheNextSaveDoesNotAsk() {
        const QByteArray original = TwoWeekDataFile();
        auto form = StartEditing(original);
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Matek")));
        const QString folder = Dir->Path(".");
        const auto unlock = qScopeGuard(
            [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner)); // no new files

        SyncsToFail = 1;
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(SyncsToFail, 0);
        QByteArray expected = original;
        PutLesson(expected, 'A', 0, 0, "Matek");
        QCOMPARE(Dir->Read(DataFile), expected); // in place, only not confirmed
        QCOMPARE(Boxes.Asked, (QStringList{"confirm: " + Lang(TText::SaveQuestion),
                                           "error: " + Worded(TText::NotSynced, {QDir::toNativeSeparators(Dir->Path(DataFile)),
                                                                                 QStringLiteral("Input/output error")})}));
        QCOMPARE(Mode(*form), QStringLiteral("editing")); // the typing stays to save again

        Boxes.Asked.clear();
        Boxes.Answers = {true};
        QVERIFY(TypeInCell(*form, 1, 1, QStringLiteral("Rajz")));
        Button(*form, "szerkesztes")->click();
        PutLesson(expected, 'A', 1, 1, "Rajz");
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)}); // no overwrite question
        QCOMPARE(Dir->Read(DataFile), expected);
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
    }
};

QTEST_MAIN(FormSyncUserTest)
#include "form_sync_user_test.moc"
