// The publish and subscribe dialogs: what they accept, and the warning of a plain http:// address.
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "publish_dialog.hpp"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

class PublishDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Program.emplace(); }
    void cleanup() { Program.reset(); }

    void subscribeWarnsOfPlainHttp() {
        TSubscribeDialog dialog(nullptr, QString(), QString(), QString());
        dialog.show();
        QVERIFY(!dialog.OkButton()->isEnabled());
        const struct {
            const char* Typed;
            bool Warned;
        } cases[] = {
            {"https://iskola.example/orarend/", false},
            {"http://intranet/orarend/", true},
            {"  HTTP://INTRANET/orarend/", true},
            {"/mnt/iskola/orarend", false},
            {"/mnt/http://x", false},
        };
        for (const auto& c : cases) {
            dialog.SourceField()->clear();
            QTest::keyClicks(dialog.SourceField(), QString::fromLatin1(c.Typed));
            QCOMPARE(dialog.HttpWarning()->isVisible(), c.Warned);
            QVERIFY(dialog.OkButton()->isEnabled());
            QCOMPARE(dialog.Source(), QString::fromLatin1(c.Typed).trimmed());
        }
        QCOMPARE(dialog.HttpWarning()->text(), Text(TText::PlainHttpWarning));
        QVERIFY(dialog.findChildren<QPushButton*>().size() >= 2);
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            QVERIFY(b->text() != Text(TText::UnsubscribeCaption)); // nothing to leave yet
    }

    void subscribedShowsTimeAndUnsubscribes() {
        const QString updated = FillIn(Text(TText::UpdatedAt), {QStringLiteral("2027-01-12 07:40")});
        TSubscribeDialog dialog(nullptr, QStringLiteral("https://iskola.example/orarend/"), updated, QString());
        QVERIFY(!dialog.HttpWarning()->isVisibleTo(&dialog));
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("Friss\u00EDtve: 2027-01-12 07:40")));
        QPushButton* unsubscribe = nullptr;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == Text(TText::UnsubscribeCaption)) unsubscribe = b;
        QVERIFY(unsubscribe);
        unsubscribe->click();
        QVERIFY(dialog.Unsubscribing());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void publishNeedsAFolder() {
        TPublishDialog dialog(nullptr, QString());
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(dialog.FolderField(), QStringLiteral(" /srv/www/orarend "));
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.Folder(), QStringLiteral("/srv/www/orarend"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("K\u00F6zz\u00E9t\u00E9tel mapp\u00E1ba"));
    }

private:
    std::optional<TProgramDir> Program;
};

QTEST_MAIN(PublishDialogTest)
#include "publish_dialog_test.moc"
