// The publish and subscribe dialogs: what they accept, and the warning of a plain http:// address.
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "publish_dialog.hpp"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QLabel>
#include <cmath>
#include <optional>

// Builds the subscribe and publish dialogs on their own, without a parent window, types into their
// fields with simulated keys and reads back what they hold. No dialog is run modally, so each
// check follows directly on the typing or click before it. The program fixture is made anew around
// each test, while the application palette is shared by them all and has to be put back by the
// test that changes it.
class PublishDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and cleanup() after it, so no test sees what
    // another left in the fixture.
    void init() { Program.emplace(); }
    void cleanup() { Program.reset(); }

    void subscribeWarnsOfPlainHttp() {
        TSubscribeDialog dialog(nullptr, QString(), QString(), QString());
        // isVisible() is false for a child of a hidden window, so without this the warned rows
        // could not pass.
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
        // One dialog goes through all rows, so the warning must disappear again as well: the
        // fourth row follows a warned one. keyClicks() adds to the text already there, hence the
        // clear().
        for (const auto& c : cases) {
            dialog.SourceField()->clear();
            QTest::keyClicks(dialog.SourceField(), QString::fromLatin1(c.Typed));
            QCOMPARE(dialog.HttpWarning()->isVisible(), c.Warned);
            QVERIFY(dialog.OkButton()->isEnabled());
            QCOMPARE(dialog.Source(), QString::fromLatin1(c.Typed).trimmed());
        }
        QCOMPARE(dialog.HttpWarning()->text(), Text(TText::PlainHttpWarning));
        // Without some buttons to look at, the loop below would pass without checking anything.
        QVERIFY(dialog.findChildren<QPushButton*>().size() >= 2);
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            QVERIFY(b->text() != Text(TText::UnsubscribeCaption)); // nothing to leave yet
    }

    void subscribedShowsTimeAndUnsubscribes() {
        const QString updated = FillIn(Text(TText::UpdatedAt), {QStringLiteral("2027-01-12 07:40")});
        TSubscribeDialog dialog(nullptr, QStringLiteral("https://iskola.example/orarend/"), updated, QString());
        // This dialog is never shown, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the warning would appear along with the dialog.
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
        // Unsubscribing ends the dialog as Rejected, so a caller has to ask Unsubscribing() and
        // not rely on the result alone.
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

    // The warning readable in a light and a dark scheme, shown in full above the buttons;
    // a path of 60 characters and the title in view; each button named for itself.
    void readableAndWideEnough() {
        const QPalette before = QApplication::palette();
        const QString path = QStringLiteral("/srv/iskola/tanari/orarendek/2026-27/9b-osztaly/kozzetett/xy");
        QCOMPARE(path.size(), 60);
        for (bool dark : {false, true}) {
            QPalette scheme = before;
            scheme.setColor(QPalette::Window, dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xEF, 0xEF, 0xEF));
            scheme.setColor(QPalette::WindowText, dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x10, 0x10, 0x10));
            // Nearly white in both schemes: a warning drawn in this role would reach a contrast of
            // only about 1.1 on the light window and fail.
            scheme.setColor(QPalette::BrightText, QColor(0xFE, 0xFE, 0xFE));
            QApplication::setPalette(scheme);
            TSubscribeDialog dialog(nullptr, QString(), QString(), QString());
            dialog.show();
            QTest::keyClicks(dialog.SourceField(), QStringLiteral("http://intranet.iskola.example/orarend/"));
            QLabel* warning = dialog.HttpWarning();
            QVERIFY(warning->isVisible());
            const double ratio = Contrast(warning->palette().color(warning->foregroundRole()),
                                          dialog.palette().color(dialog.backgroundRole()));
            QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
            // All of its lines above the buttons.
            const QRect text(warning->mapTo(&dialog, QPoint()), QSize(warning->width(), warning->heightForWidth(warning->width())));
            // A wrapped label can be laid out lower than its lines need, which would cut the text
            // off; heightForWidth() gives the height needed at the present width.
            QVERIFY(warning->height() >= warning->heightForWidth(warning->width()));
            QVERIFY(text.bottom() < dialog.OkButton()->mapTo(&dialog, QPoint()).y());
            QVERIFY(dialog.rect().contains(QRect(dialog.OkButton()->mapTo(&dialog, QPoint()), dialog.OkButton()->size())));
        }
        QApplication::setPalette(before);

        TPublishDialog publish(nullptr, path);
        TSubscribeDialog subscribe(nullptr, path, QString(), QString());
        for (QDialog* dialog : {static_cast<QDialog*>(&publish), static_cast<QDialog*>(&subscribe)}) {
            dialog->show();
            auto* field = dialog->findChild<QLineEdit*>();
            QVERIFY(field->width() >= field->fontMetrics().horizontalAdvance(path));
            QVERIFY(dialog->width() >= dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()));
            QStringList names;
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                // The accessible name goes before the caption, so buttons with the same caption
                // pass if their accessible names differ.
                const QString name = b->accessibleName().isEmpty() ? b->text() : b->accessibleName();
                QVERIFY2(!name.isEmpty() && !names.contains(name), qPrintable(name));
                names << name;
            }
            QVERIFY(names.contains(Text(TText::ChooseFolderButton)));
        }
    }

private:
    // WCAG's contrast ratio of two colours.
    static double Contrast(const QColor& a, const QColor& b) {
        auto luminance = [](const QColor& c) {
            // Undoes the sRGB curve, since luminance is a weighted sum of linear light.
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        // The lighter colour goes on top, so the order of the arguments does not matter: black and
        // white give 1.05 / 0.05 = 21, equal colours 1.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    std::optional<TProgramDir> Program;
};

QTEST_MAIN(PublishDialogTest)
#include "publish_dialog_test.moc"
