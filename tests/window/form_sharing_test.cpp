// The window's shared timetable: publishing after a save, and following a publication in
// a folder and on a real web server. The functions run in this order: the first two
// check that nothing before them loaded Qt Network.
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "day_changes.hpp"
#include "lesson_clock.hpp"
#include "publication.hpp"
#include "publish_dialog.hpp"
#include "refresh.hpp"
#include "settings.hpp"
#include "subscription_check.hpp"
#include "web_server.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

constexpr std::time_t FirstTime = 1799736000; // 2027-01-12 06:40 UTC
constexpr std::time_t SecondTime = FirstTime + 900;

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// TwoWeekDataFile with another first lesson on Monday of both weeks.
QByteArray SecondTimetable() {
    QByteArray file = TwoWeekDataFile();
    PutLesson(file, 'A', 0, 0, "K\xE9mia");
    PutLesson(file, 'B', 0, 0, "K\xE9mia");
    return file;
}

QByteArray ThirdTimetable() {
    QByteArray file = TwoWeekDataFile();
    PutLesson(file, 'A', 0, 0, "Fizika");
    PutLesson(file, 'B', 0, 0, "Fizika");
    return file;
}

std::vector<TPublishedFile> Files(const QByteArray& timetable, const std::string& changes = {}) {
    std::vector<TPublishedFile> files{{PublishedTimetable, timetable.toStdString()}};
    if (!changes.empty()) files.push_back({PublishedChanges, changes});
    return files;
}

QString MondayFirst(const TForm1& form) { return CellText(form, 0, 0); }
QString FirstOf(const QByteArray& file, const TForm1& form) {
    return FromAnsi(LessonIn(file, Label(form, "hetl")->text().at(0).toLatin1(), 0, 0).toStdString());
}

// Starts the next check at once, as the 15-minute timer would.
void CheckNow(TForm1& form) { Find<QTimer>(form, "FollowTimer")->start(0); }

QString Updated(std::time_t when) {
    return FillIn(Lang(TText::UpdatedAt), {QString::fromStdString(LocalMinuteText(when))});
}

} // namespace

class FormSharingTest : public TFormTest {
    Q_OBJECT

private slots:
    // The folder is chosen from the menu and kept; it holds the timetable at once, and
    // again after each save. A publication that cannot be written is told once, and the
    // save stands.
    void publishesAfterEachSave() {
        const QString folder = Dir->Path("pub");
        QDir().mkpath(folder);
        auto form = StartEditing(TwoWeekDataFile());
        QVERIFY(!Mapped("libQt6Network.so"));
        AnswerDialog<TPublishDialog>(form.get(), [&](TPublishDialog* dialog) {
            dialog->FolderField()->setText(folder);
            dialog->accept();
        });
        MenuItem(*form, "Kozzetetel1")->trigger();
        QCOMPARE(Dir->Setting("Kozzetetel"), QFile::encodeName(folder).toStdString());
        const QByteArray firstManifest = ReadFile(folder + "/" + ManifestName);
        QVERIFY(!firstManifest.isEmpty());

        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Fizika")));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        const QByteArray saved = Dir->Read(DataFile);
        QVERIFY(saved != TwoWeekDataFile());
        QCOMPARE(ReadFile(folder + "/" + PublishedTimetable), saved);
        const TManifest manifest = ParseManifest(ReadFile(folder + "/" + ManifestName).toStdString());
        QVERIFY(manifest.Version > ParseManifest(firstManifest.toStdString()).Version);
        QVERIFY(manifest.Find(PublishedTimetable) && manifest.Find(PublishedCalendar));
        QVERIFY(ReadFile(folder + "/" + PublishedCalendar).startsWith("BEGIN:VCALENDAR"));
        // The page carries the saved lesson on the dates that run it.
        QVERIFY(manifest.Find(PublishedPage));
        QVERIFY(ReadFile(folder + "/" + PublishedPage).contains("[\"Fizika\",0]"));
        QCOMPARE(Boxes.Asked, QStringList{QStringLiteral("confirm: ") + Lang(TText::SaveQuestion)});

        // A folder that is a file: the save is done, and one box names the folder.
        Dir->Write("blocked", "not a folder");
        Dir->Set("Kozzetetel", Dir->AnsiPath("blocked"));
        Boxes = {};
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 1, 0, QStringLiteral("Biológia")));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(FromAnsi(LessonIn(Dir->Read(DataFile), Label(*form, "hetl")->text().at(0).toLatin1(), 1, 0).toStdString()),
                 QStringLiteral("Biológia"));
        QCOMPARE(Boxes.Asked.size(), 2);
        QVERIFY2(Boxes.Asked[1].startsWith(QStringLiteral("error: ")), qPrintable(Boxes.Asked[1]));
        QVERIFY2(IsWorded(Boxes.Asked[1].mid(7), TText::PublishFailed, Dir->Path("blocked")), qPrintable(Boxes.Asked[1]));
        QVERIFY(!Mapped("libQt6Network.so"));
    }

    // Subscribed from the menu, the window shows the publication and not the user's own
    // file, refuses to edit it, takes a new publication at the next check, keeps the good
    // copy through a failed one with a quiet mark, checks again when the date changes, and
    // lays the user's own changes over the publication's. Unsubscribing makes the
    // publication the user's own.
    void followsAFolder() {
        const QString folder = Dir->Path("school");
        QDir().mkpath(folder);
        Publish(QFile::encodeName(folder).toStdString(),
                Files(TwoWeekDataFile(), "[2025-01-15]\r\n1=Kirandulas\r\n2=Tesi\r\n"), FirstTime);
        Dir->Write(DataFile, FilledDataFile()); // the user's own, empty timetable
        Dir->Write(DayChangesName, "[2025-01-15]\r\n2=Sajat\r\n");
        auto form = StartForm(Boxes, *Dir);
        QVERIFY(!Label(*form, "Frissitve")->isVisible());
        AnswerDialog<TSubscribeDialog>(form.get(), [&](TSubscribeDialog* dialog) {
            dialog->SourceField()->setText(folder);
            dialog->accept();
        });
        MenuItem(*form, "Feliratkozas1")->trigger();
        QCOMPARE(MondayFirst(*form), FirstOf(TwoWeekDataFile(), *form));
        QVERIFY(!MondayFirst(*form).isEmpty());
        QVERIFY(Label(*form, "Frissitve")->isVisible());
        QCOMPARE(Label(*form, "Frissitve")->text(), Updated(FirstTime));
        QVERIFY(!Label(*form, "FrissitesHiba")->isVisible());
        QVERIFY(!Mapped("libQt6Network.so"));
        const TDayChangeMap changes = form->Document().DayChanges();
        QCOMPARE(changes.at(TestToday)[0].value_or("-"), std::string("Kirandulas"));
        QCOMPARE(changes.at(TestToday)[1].value_or("-"), std::string("Sajat"));

        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(Boxes.Asked, QStringList{QStringLiteral("information: ") +
                                          Worded(TText::PublishedReadOnly, {QDir::toNativeSeparators(folder)})});

        Publish(QFile::encodeName(folder).toStdString(), Files(SecondTimetable()), SecondTime);
        CheckNow(*form);
        QTRY_COMPARE(MondayFirst(*form), QStringLiteral("Kémia"));
        QCOMPARE(Label(*form, "Frissitve")->text(), Updated(SecondTime));
        QCOMPARE(Find<QTimer>(*form, "FollowTimer")->interval(), 15 * 60 * 1000);

        // A newer manifest whose timetable is not the one it names.
        Publish(QFile::encodeName(folder).toStdString(), Files(TwoWeekDataFile()), SecondTime + 900);
        QFile::remove(folder + "/" + PublishedTimetable);
        QFile broken(folder + "/" + PublishedTimetable);
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write(FilledDataFile()) == DataFileSize);
        broken.close();
        CheckNow(*form);
        QTRY_VERIFY(Label(*form, "FrissitesHiba")->isVisible());
        const QString failure = Worded(TText::CheckFailed, {Worded(TText::FileMismatch, {PublishedTimetable})});
        QCOMPARE(ShownAsToolTip(Label(*form, "FrissitesHiba")->toolTip()), failure);
        QCOMPARE(AccessibleName(Label(*form, "FrissitesHiba")), failure);
        QCOMPARE(AccessibleName(Label(*form, "Frissitve")), Updated(SecondTime));
        QCOMPARE(MondayFirst(*form), QStringLiteral("Kémia"));
        QCOMPARE(Label(*form, "Frissitve")->text(), Updated(SecondTime));
        QCOMPARE(Boxes.Asked.size(), 1); // no box for the failure
        // The failure is kept by its text, so the mark speaks the language switched to.
        MenuItem(*form, "Angol1")->trigger();
        const QString inEnglish = Worded(TText::CheckFailed, {Worded(TText::FileMismatch, {PublishedTimetable})});
        QVERIFY(inEnglish != failure);
        QCOMPARE(AccessibleName(Label(*form, "FrissitesHiba")), inEnglish);
        MenuItem(*form, "Magyar1")->trigger();
        QCOMPARE(AccessibleName(Label(*form, "FrissitesHiba")), failure);

        // The next day checks at once, without waiting for the timer.
        Publish(QFile::encodeName(folder).toStdString(), Files(ThirdTimetable()), SecondTime + 1800);
        Dir->Clock = [] { return TMoment{{2025, 1, 16}, {}}; };
        Find<TLessonClock>(*form, "LessonClock")->Wake();
        QTRY_COMPARE(MondayFirst(*form), QStringLiteral("Fizika"));
        QVERIFY(!Label(*form, "FrissitesHiba")->isVisible());
        QCOMPARE(Label(*form, "Frissitve")->text(), Updated(SecondTime + 1800));

        AnswerDialog<TSubscribeDialog>(form.get(), [](TSubscribeDialog* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == Lang(TText::UnsubscribeCaption)) button->click();
        });
        MenuItem(*form, "Feliratkozas1")->trigger();
        QCOMPARE(Dir->Read(DataFile), ThirdTimetable());
        QVERIFY(!Label(*form, "Frissitve")->isVisible());
        QVERIFY(!Find<QTimer>(*form, "FollowTimer")->isActive());
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
    }

    // At an address, the first check at start loads the fetch module; a new publication
    // shows after one check, a server error keeps the good copy and marks the window, and
    // the next good check (answered 304) takes the mark away.
    void followsAnAddress() {
        TServer server;
        const std::string www = server.Path(QStringLiteral("www/pub")).toStdString();
        Publish(www, Files(TwoWeekDataFile()), FirstTime);
        TSubscription(DefaultSubscriptionDir()).Subscribe(server.Address(QStringLiteral("pub/")).toStdString());
        Dir->Write(DataFile, FilledDataFile());
        auto form = StartForm(Boxes, *Dir);
        QTRY_VERIFY(!MondayFirst(*form).isEmpty());
        QCOMPARE(MondayFirst(*form), FirstOf(TwoWeekDataFile(), *form));
        QCOMPARE(Label(*form, "Frissitve")->text(), Updated(FirstTime));
        QVERIFY(Mapped("libQt6Network.so"));

        Publish(www, Files(SecondTimetable()), SecondTime);
        CheckNow(*form);
        QTRY_COMPARE(MondayFirst(*form), QStringLiteral("Kémia"));
        QCOMPARE(Label(*form, "Frissitve")->text(), Updated(SecondTime));

        server.Fault(QStringLiteral("500"), true);
        CheckNow(*form);
        QTRY_VERIFY(Label(*form, "FrissitesHiba")->isVisible());
        server.Fault(QStringLiteral("500"), false);
        QVERIFY2(Label(*form, "FrissitesHiba")->toolTip().contains(QStringLiteral("500")),
                 qPrintable(Label(*form, "FrissitesHiba")->toolTip()));
        QCOMPARE(MondayFirst(*form), QStringLiteral("Kémia"));
        QCOMPARE(Label(*form, "Frissitve")->text(), Updated(SecondTime));

        server.Requests();
        CheckNow(*form);
        QTRY_VERIFY(!Label(*form, "FrissitesHiba")->isVisible());
        QCOMPARE(server.Requests(), QStringList{QStringLiteral("GET /pub/pelvanto-kozzetetel.ini 304")});
        QCOMPARE(Boxes.Asked, QStringList());
    }
};

QTEST_MAIN(FormSharingTest)
#include "form_sharing_test.moc"
