// Every caption fits its control, in both languages and in both modes; ctest runs
// this also at twice the scale (QT_SCALE_FACTOR=2), where fonts are hinted otherwise.
#include "window_test_support.hpp"

#include <QAction>
#include <QFontMetrics>
#include <QTest>

namespace {

constexpr int ButtonFrame = 4;      // the fancy buttons' frame, inside their size
constexpr int GroupCaptionLeft = 8; // where the group box's caption starts, as on Windows

struct TCaption {
    QString Where;
    int Needed; // pixels the caption takes, from the control's left edge
    int Room;   // pixels the control gives it
};

// What each caption of the window needs against the room it has, as shown now.
QList<TCaption> Captions(const TForm1& form) {
    QList<TCaption> captions;
    auto where = [](const QWidget* control, const QString& text) {
        return QStringLiteral("%1 \"%2\"").arg(control->objectName(), text);
    };
    // A day's name must end before the next day's name (the last, before the week letter).
    const char* const days[] = {"l1", "l2", "l3", "l4", "l5", "hetl"};
    for (int day = 0; day < 5; ++day) {
        const QLabel* label = Label(form, days[day]);
        captions.append({where(label, label->text()), label->fontMetrics().horizontalAdvance(label->text()),
                         Label(form, days[day + 1])->x() - label->x()});
    }
    // A button's caption stands on its face, inside the frame; the engraved copy one
    // pixel to the right.
    for (const char* name : {"hetselect", "szerkesztes", "exitbutton", "BitBtn1", "BitBtn2"}) {
        const TFancyButton* button = Button(form, name);
        if (!button->isVisible()) continue;
        captions.append({where(button, button->text()),
                         ButtonFrame + button->fontMetrics().horizontalAdvance(button->text()) + 1,
                         button->width() - ButtonFrame});
    }
    // The parity box's caption stands on its frame's top line and must end before the
    // line's right end; its radio buttons must hold their circle and caption, inside the box.
    const auto* box = Find<QGroupBox>(form, "ParosParatlan");
    if (box->isVisible()) {
        const int frameRight = box->width() - 2;
        captions.append({where(box, box->title()),
                         GroupCaptionLeft + box->fontMetrics().horizontalAdvance(box->title()), frameRight - 1});
        for (const char* name : {"AParos", "AParatlan"}) {
            const auto* radio = Find<QRadioButton>(form, name);
            captions.append({where(radio, radio->text()), radio->sizeHint().width(), radio->width()});
            captions.append({where(radio, QStringLiteral("in its box")), radio->geometry().right(), frameRight - 1});
        }
    }
    return captions;
}

} // namespace

class FormCaptionsTest : public TFormTest {
    Q_OBJECT

private slots:
    void everyCaptionFits_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Magyar") << QStringLiteral("Magyar");
        QTest::newRow("English") << QStringLiteral("English");
    }
    void everyCaptionFits() {
        QFETCH(QString, language);
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Set("Nyelv", language.toStdString());
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Button(*form, "szerkesztes")->text(), Lang(language.toLatin1().constData(), TText::EditCaption));
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        QCOMPARE(form->devicePixelRatio(), scale.isEmpty() ? 1.0 : scale.toDouble());

        QList<TCaption> captions = Captions(*form);
        Button(*form, "hetselect")->click(); // the other week's caption
        captions += Captions(*form);
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("editing")); // the parity box and copy buttons are shown
        captions += Captions(*form);
        Button(*form, "hetselect")->click();
        captions += Captions(*form);

        QStringList tooLong;
        for (const TCaption& caption : captions) {
            if (caption.Needed > caption.Room)
                tooLong << QStringLiteral("%1 needs %2 pixels, has %3")
                               .arg(caption.Where)
                               .arg(caption.Needed)
                               .arg(caption.Room);
        }
        QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(FormCaptionsTest)
#include "form_captions_test.moc"
