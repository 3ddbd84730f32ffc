// The window's shared timetable: publishing after a save, and following a publication in
// a folder and on a real web server. The functions run in this order: the first two
// check that nothing before them loaded Qt Network.
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "day_changes.hpp"
#include "lesson_clock.hpp"
#include "lesson_times.hpp"
#include "publication.hpp"
#include "publish_dialog.hpp"
#include "refresh.hpp"
#include "settings.hpp"
#include "stalled_share.hpp"
#include "subscription_check.hpp"
#include "web_server.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

// A day before the window's clock: the reader judges a publication's time by that clock.
const std::time_t FirstTime = LocalSeconds(TestToday, 0) - 24 * 3600;
const std::time_t SecondTime = FirstTime + 900;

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

// Where the publication in the folder keeps that file.
QString Published(const QString& folder, const char* name) {
    return folder + "/" + QString::fromStdString(ParseManifest(ReadFile(folder + "/" + ManifestName).toStdString()).PathOf(name));
}

QString MondayFirst(const TForm1& form) { return CellText(form, 0, 0); }
QString FirstOf(const QByteArray& file, const TForm1& form) {
    return FromAnsi(LessonIn(file, Label(form, "hetl")->text().at(0).toLatin1(), 0, 0).toStdString());
}

// Starts the next check at once, as the 15-minute timer would.
void CheckNow(TForm1& form) { Find<QTimer>(form, "FollowTimer")->start(0); }

// The subscribe dialog's unsubscribe button, from the menu.
void Unsubscribe(TForm1& form) {
    AnswerDialog<TSubscribeDialog>(&form, [](TSubscribeDialog* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == Lang(TText::UnsubscribeCaption)) button->click();
    });
    MenuItem(form, "Feliratkozas1")->trigger();
}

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
        QCOMPARE(ReadFile(Published(folder, PublishedTimetable)), saved);
        const TManifest manifest = ParseManifest(ReadFile(folder + "/" + ManifestName).toStdString());
        QVERIFY(manifest.Version > ParseManifest(firstManifest.toStdString()).Version);
        QVERIFY(manifest.Find(PublishedTimetable) && manifest.Find(PublishedCalendar));
        QVERIFY(ReadFile(Published(folder, PublishedCalendar)).startsWith("BEGIN:VCALENDAR"));
        // The page carries the saved lesson on the dates that run it, at the folder's own
        // address as well as in the set.
        QVERIFY(manifest.Find(PublishedPage));
        QVERIFY(ReadFile(folder + "/" + PublishedPage).contains("[\"Fizika\",0]"));
        QCOMPARE(ReadFile(folder + "/" + PublishedPage), ReadFile(Published(folder, PublishedPage)));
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

        // Without lesson times the publication has none; set, they are published at once.
        Dir->Set("Kozzetetel", QFile::encodeName(folder).toStdString());
        QVERIFY(!manifest.Find(PublishedTimes));
        Boxes = {};
        AnswerDialog<QDialog>(form.get(), [](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("Start2"))->setText(QStringLiteral("8:55"));
            dialog->findChild<QLineEdit*>(QStringLiteral("End2"))->setText(QStringLiteral("9:40"));
            dialog->accept();
        });
        MenuItem(*form, "Csengetes1")->trigger();
        QCOMPARE(Boxes.Asked, QStringList());
        TLessonTimes bells;
        bells[1] = TLessonSpan{8 * 60 + 55, 9 * 60 + 40};
        QCOMPARE(ReadFile(Published(folder, PublishedTimes)).toStdString(), LessonTimesFile(bells));
        QVERIFY(!Mapped("libQt6Network.so"));
    }

    // A follower who set no lesson times goes by the publisher's bells: the marker stands
    // on the publisher's lesson at the clock's moment. One who set times keeps them.
    void followsThePublishersBells_data() {
        QTest::addColumn<bool>("ownTimes");
        QTest::addColumn<QString>("marked");
        QTest::newRow("no times of their own") << false << "now 3";
        QTest::newRow("times of their own") << true << "now 1";
    }
    void followsThePublishersBells() {
        QFETCH(bool, ownTimes);
        QFETCH(QString, marked);
        const QString folder = Dir->Path("school");
        QDir().mkpath(folder);
        TLessonTimes bells;
        bells[0] = TLessonSpan{8 * 60, 8 * 60 + 45};
        bells[1] = TLessonSpan{8 * 60 + 55, 9 * 60 + 40};
        bells[2] = TLessonSpan{9 * 60 + 50, 10 * 60 + 35};
        std::vector<TPublishedFile> files = Files(SecondTimetable());
        files.push_back({PublishedTimes, LessonTimesFile(bells)});
        Publish(QFile::encodeName(folder).toStdString(), files, FirstTime);
        // A reminder lead alone is no lesson time of the user's own.
        SaveReminderLead(10);
        if (ownTimes) SaveLessonTimes({TLessonSpan{9 * 60 + 45, 10 * 60 + 30}});
        Dir->Clock = [] { return TMoment{TestToday, {10, 0, 0}}; };
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Marked(*form), ownTimes ? marked : QStringLiteral("none"));
        AnswerDialog<TSubscribeDialog>(form.get(), [&](TSubscribeDialog* dialog) {
            dialog->SourceField()->setText(folder);
            dialog->accept();
        });
        MenuItem(*form, "Feliratkozas1")->trigger();
        QTRY_COMPARE(MondayFirst(*form), QStringLiteral("Kémia"));
        QCOMPARE(Marked(*form), marked);
        QCOMPARE(Boxes.Asked, QStringList());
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
        QTRY_COMPARE(MondayFirst(*form), FirstOf(TwoWeekDataFile(), *form));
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
        QFile::remove(Published(folder, PublishedTimetable));
        QFile broken(Published(folder, PublishedTimetable));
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

        Unsubscribe(*form);
        QCOMPARE(Dir->Read(DataFile), ThirdTimetable());
        QVERIFY(!Label(*form, "Frissitve")->isVisible());
        QVERIFY(!Find<QTimer>(*form, "FollowTimer")->isActive());
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
    }

    // On the very first start the window waits in edit mode for a timetable to be typed;
    // subscribing instead checks at once and shows the publication, with no question
    // about the empty grid nobody typed in.
    void subscribesOnTheFirstStart_data() {
        QTest::addColumn<bool>("address");
        QTest::newRow("folder") << false;
        QTest::newRow("address") << true;
    }
    void subscribesOnTheFirstStart() {
        QFETCH(bool, address);
        std::optional<TServer> server;
        QString source = Dir->Path("school");
        if (address) {
            server.emplace();
            QDir().mkpath(server->Path(QStringLiteral("www/pub")));
            Publish(server->Path(QStringLiteral("www/pub")).toStdString(), Files(SecondTimetable()), FirstTime);
            source = server->Address(QStringLiteral("pub/"));
        } else {
            QDir().mkpath(source);
            Publish(QFile::encodeName(source).toStdString(), Files(SecondTimetable()), FirstTime);
        }
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(Boxes.Asked, QStringList{"information: " + Lang(TText::DataFileMissing) + "\r" + Lang(TText::DataFileMissingHint)});
        AnswerDialog<TSubscribeDialog>(form.get(), [&](TSubscribeDialog* dialog) {
            dialog->SourceField()->setText(source);
            dialog->accept();
        });
        MenuItem(*form, "Feliratkozas1")->trigger();
        QTRY_COMPARE(MondayFirst(*form), QStringLiteral("Kémia"));
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(Label(*form, "Frissitve")->text(), Updated(FirstTime));
        QCOMPARE(Boxes.Asked.size(), 1);
        QVERIFY(!QFile::exists(Dir->Path(DataFile))); // nothing written in the user's name
        if (server) QCOMPARE(server->Requests().size(), 2); // the manifest and the timetable, at once
    }

    // While following, the menu checks at once, without waiting for the timer, and the
    // label's tool tip tells when the publication was last looked for beside its own time.
    void checksNowFromTheMenu() {
        const QString folder = Dir->Path("school");
        QDir().mkpath(folder);
        Publish(QFile::encodeName(folder).toStdString(), Files(TwoWeekDataFile()), FirstTime);
        Dir->Write(DataFile, FilledDataFile());
        auto form = StartForm(Boxes, *Dir);
        QAction* checkNow = MenuItem(*form, "FrissitesMost1");
        QVERIFY(!checkNow->isVisible());
        QCOMPARE(checkNow->text(), Lang(TText::CheckNowCaption));

        TSubscription(DefaultSubscriptionDir()).Subscribe(QFile::encodeName(folder).toStdString());
        MenuItem(*form, "Angol1")->trigger(); // a refresh reads the subscription
        QVERIFY(checkNow->isVisible());
        QCOMPARE(checkNow->text(), Lang("English", TText::CheckNowCaption));
        MenuItem(*form, "Magyar1")->trigger();
        checkNow->trigger();
        QTRY_COMPARE(MondayFirst(*form), FirstOf(TwoWeekDataFile(), *form));
        const auto checkedAt = [](const TMoment& moment) {
            return FillIn(Lang(TText::LastCheckedAt), {QString::fromStdString(LocalMinuteText(LocalSeconds(moment)))});
        };
        const TMoment first = Dir->Clock();
        QCOMPARE(ShownAsToolTip(Label(*form, "Frissitve")->toolTip()), Updated(FirstTime) + "\n" + checkedAt(first));

        Publish(QFile::encodeName(folder).toStdString(), Files(SecondTimetable()), SecondTime);
        const TMoment later{first.Date, {first.Time.Hour, (first.Time.Minute + 7) % 60, 0}};
        Dir->Clock = [later] { return later; };
        QVERIFY(Find<QTimer>(*form, "FollowTimer")->remainingTime() > 60 * 1000); // not the timer's doing
        checkNow->trigger();
        QTRY_COMPARE(MondayFirst(*form), QStringLiteral("Kémia"));
        QCOMPARE(ShownAsToolTip(Label(*form, "Frissitve")->toolTip()), Updated(SecondTime) + "\n" + checkedAt(later));
        // Nothing new: the check is still told by its time.
        const TMoment latest{first.Date, {first.Time.Hour, (first.Time.Minute + 9) % 60, 0}};
        Dir->Clock = [latest] { return latest; };
        checkNow->trigger();
        QTRY_COMPARE(ShownAsToolTip(Label(*form, "Frissitve")->toolTip()), Updated(SecondTime) + "\n" + checkedAt(latest));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // Unsubscribing asks whether the publication's changes of single days stay: Yes keeps
    // them beside the user's own, which win; No leaves the user's own alone.
    void unsubscribingAsksToKeepTheChanges_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void unsubscribingAsksToKeepTheChanges() {
        QFETCH(bool, keep);
        const QString folder = Dir->Path("school");
        QDir().mkpath(folder);
        Publish(QFile::encodeName(folder).toStdString(),
                Files(TwoWeekDataFile(), "[2025-01-15]\r\n1=Kirandulas\r\n2=Tesi\r\n[2025-01-16]\r\n3=\r\n"), FirstTime);
        Dir->Write(DataFile, FilledDataFile());
        Dir->Write(DayChangesName, "[2025-01-15]\r\n2=Sajat\r\n");
        TSubscription(DefaultSubscriptionDir()).Subscribe(QFile::encodeName(folder).toStdString());
        auto form = StartForm(Boxes, *Dir);
        QTRY_VERIFY(!MondayFirst(*form).isEmpty());

        Boxes.Answers = {keep};
        Unsubscribe(*form);
        QCOMPARE(Boxes.Asked, QStringList{QStringLiteral("confirm: ") + Lang(TText::KeepChangesQuestion)});
        QVERIFY(!Label(*form, "Frissitve")->isVisible());
        QCOMPARE(Dir->Read(DataFile), TwoWeekDataFile());
        const TDayChangeMap shown = form->Document().DayChanges();
        const TDayChangeMap stored = ReadDayChanges(Dir->AnsiPath(DayChangesName)).Days;
        QCOMPARE(shown, stored);
        QCOMPARE(stored.at(TestToday)[1].value_or("-"), std::string("Sajat"));
        if (keep) {
            QCOMPARE(stored.at(TestToday)[0].value_or("-"), std::string("Kirandulas"));
            QCOMPARE(stored.at(TDate{2025, 1, 16})[2].value_or("-"), std::string()); // a cancelled lesson stays one
        } else {
            QVERIFY(!stored.at(TestToday)[0]);
            QCOMPARE(stored.size(), std::size_t(1));
        }
    }

    // A share that stops answering holds nothing: the window shows and answers at once,
    // and the timer's check asked for meanwhile follows the one on its way.
    void aStalledShareFreezesNothing() {
        const auto release = qScopeGuard([] { StalledShare::Release(); }); // also when a check fails
        FollowStalledShare();
        auto form = StartForm(Boxes, *Dir);
        QTRY_COMPARE(StalledShare::Opens(), 1);
        QVERIFY(!StalledShare::OnWindowThread());
        const QString exitCaption = Button(*form, "exitbutton")->text();
        MenuItem(*form, "Angol1")->trigger();
        QVERIFY(Button(*form, "exitbutton")->text() != exitCaption);
        CheckNow(*form);
        QTest::qWait(50);
        QCOMPARE(StalledShare::Opens(), 1); // no second reader on the share
        StalledShare::Release();
        QTRY_COMPARE(MondayFirst(*form), QStringLiteral("Kémia"));
        QTRY_COMPARE(StalledShare::Opens(), 2);
        QTRY_COMPARE(Find<QTimer>(*form, "FollowTimer")->interval(), 15 * 60 * 1000);
        QVERIFY(!Label(*form, "FrissitesHiba")->isVisible());
    }

    // A window closed while its folder check waits on a share ends at once; the reader
    // ends when the share answers, taking the publication for the next start.
    void aWindowClosedDuringAFolderCheckEnds() {
        const auto release = qScopeGuard([] { StalledShare::Release(); });
        FollowStalledShare();
        auto form = StartForm(Boxes, *Dir);
        QTRY_COMPARE(StalledShare::Opens(), 1);
        form.reset();
        StalledShare::Release();
        QTRY_VERIFY(!TSubscription(DefaultSubscriptionDir()).CurrentSetDir().empty());
        QTest::qWait(100); // for the reader's end
        QVERIFY(Boxes.Asked.isEmpty());
    }

    // A subscription folder that others may write is neither read nor used: one box at
    // the start names it and the fix, and a later refresh does not ask again.
    void anUntrustedFolderIsToldOnce() {
        const QString folder = QFile::decodeName(DefaultSubscriptionDir().c_str());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        Dir->Write("feliratkozas/allapot.ini", "[Feliratkozas]\r\nForras=/nowhere\r\n");
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const QString told = QStringLiteral("error: ") + Worded(TText::SubscriptionFolderOpen, {folder, QStringLiteral("0777")});
        QCOMPARE(Boxes.Asked, QStringList{told});
        QVERIFY(Boxes.Asked[0].contains(QStringLiteral("chmod go-w ") + folder));
        QVERIFY(!Label(*form, "Frissitve")->isVisible());
        QCOMPARE(MondayFirst(*form), FirstOf(TwoWeekDataFile(), *form)); // the user's own timetable
        MenuItem(*form, "Angol1")->trigger(); // a refresh
        QCOMPARE(Boxes.Asked, QStringList{told});
        QVERIFY(QDir(folder).removeRecursively());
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

private:
    // The user's own timetable, and a folder followed whose share stops answering.
    void FollowStalledShare() const {
        const QString folder = Dir->Path("share");
        QDir().mkpath(folder);
        Publish(QFile::encodeName(folder).toStdString(), Files(SecondTimetable()), FirstTime);
        Dir->Write(DataFile, TwoWeekDataFile());
        TSubscription(DefaultSubscriptionDir()).Subscribe(QFile::encodeName(folder).toStdString());
        StalledShare::Stall(folder);
    }
};

QTEST_MAIN(FormSharingTest)
#include "form_sharing_test.moc"
