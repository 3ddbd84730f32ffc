// "Start at login" in the pop-up menu: the autostart entry written, as the desktop's own
// checker accepts it, and removed again.
#include "window_test_support.hpp"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class FormLoginTest : public TFormTest {
    Q_OBJECT

    // The menu item, as the user reaches it: the menu opened from its button.
    static QAction* LoginItem(TForm1& form) {
        Button(form, "menubutton")->click();
        auto* menu = Find<QMenu>(form, "PopupMenu1");
        menu->hide();
        return Find<QAction>(form, "StartAtLogin1");
    }

private slots:
    void writesAndRemovesTheEntry() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString entry = config.filePath(QStringLiteral("autostart/hu.pelvanto.Pelvanto.desktop"));
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);

        QAction* item = LoginItem(*form);
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(QFile::exists(entry));
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY(check.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(check.readAll()), QString());
        QCOMPARE(check.exitCode(), 0);
        QFile written(entry);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY2(text.contains("\nExec=") && text.contains(" --background\n"), text.constData());

        // Reopened, the menu ticks what is on disk; unticked, the entry goes.
        item = LoginItem(*form);
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(Boxes.Asked, QStringList());
        qunsetenv("XDG_CONFIG_HOME");
    }
};

QTEST_MAIN(FormLoginTest)
#include "form_login_test.moc"
